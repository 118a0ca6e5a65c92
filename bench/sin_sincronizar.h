#pragma once
// While set, the engine's waits for the disk (fsync, fdatasync) return at once:
// what an operation costs beyond the file system's commit. Benchmarks only.
void omitir_esperas_del_disco(bool omitir);
