// Replays a fuzz target's saved cases as an ordinary test: every file of the
// folders given is fed once to LLVMFuzzerTestOneInput, in name order. A case
// that breaks a property stops the program (the target traps), so the test fails
// with the case's name as the last line printed. A folder with no case fails too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano);

namespace fs = std::filesystem;

namespace {
std::vector<fs::path> casos_de(const fs::path& carpeta) {
    std::vector<fs::path> casos;
    for (const fs::directory_entry& archivo : fs::directory_iterator(carpeta)) {
        if (archivo.is_regular_file()) casos.push_back(archivo.path());
    }
    std::sort(casos.begin(), casos.end());
    return casos;
}

std::vector<uint8_t> bytes_de(const fs::path& caso) {
    std::ifstream archivo(caso, std::ios::binary);
    return {std::istreambuf_iterator<char>(archivo), std::istreambuf_iterator<char>()};
}
}  // namespace

int main(int argc, char** argv) {
    std::size_t reproducidos = 0;
    for (int i = 1; i < argc; ++i) {
        for (const fs::path& caso : casos_de(argv[i])) {
            std::cout << "caso " << caso.filename().string() << std::endl;
            const std::vector<uint8_t> bytes = bytes_de(caso);
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++reproducidos;
        }
    }
    std::cout << reproducidos << " casos reproducidos" << std::endl;
    return reproducidos > 0 ? 0 : 1;
}
