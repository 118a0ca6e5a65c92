#include "indices.h"

#include "base.h"
#include "conexion.h"
#include "diagnostico.h"
#include "ultimos_accesos.h"

#include <sqlite3.h>
#include <QLockFile>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {
std::atomic<long long> ingresos_de_una_creacion_lenta{50000};

std::mutex mutex_pausa;
std::function<void()> pausa_de_creacion;

// How often a program waiting for the other one's build looks again.
constexpr auto intervalo_de_espera = std::chrono::milliseconds(200);

// Missing, and possible: its table is there with every column it names.
bool falta(Conexion& conexion, const IndiceDelSistema& indice) {
    const QString tabla = QString::fromLatin1(indice.tabla);
    if (existe_indice(conexion, QString::fromLatin1(indice.nombre)) || !existe_tabla(conexion, tabla)) return false;
    const QStringList columnas = QString::fromLatin1(indice.columnas).split(QLatin1Char(','));
    return std::all_of(columnas.cbegin(), columnas.cend(),
                       [&](const QString& columna) { return existe_columna(conexion, tabla, columna.trimmed()); });
}

// An earlier version's index whose replacement is there.
bool sobra(Conexion& conexion, const IndiceReemplazado& viejo) {
    return existe_indice(conexion, QString::fromLatin1(viejo.nombre)) &&
           existe_indice(conexion, QString::fromLatin1(viejo.reemplazo));
}

void quitar_reemplazados(Conexion& conexion) {
    for (const IndiceReemplazado& viejo : indices_reemplazados) {
        if (!sobra(conexion, viejo)) continue;
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        conexion.ejecutar(QStringLiteral("DROP INDEX IF EXISTS ") + QString::fromLatin1(viejo.nombre));
        transaccion.confirmar();
    }
}

// ---- the mark of a build in progress ----

// Held while it lives, when it could be taken: a lock of the database itself
// where the engine has one that goes with the connection
// (MotorDeDatos::toma_de_marca); else a lock file beside the database
// (removed when let go; one left by a program that died is recognised as such
// by its process id and taken over). A folder where it cannot be written
// leaves the build unmarked, as it always was.
class MarcaDeCreacion {
public:
    explicit MarcaDeCreacion(Conexion& conexion) : conexion_(conexion) {
        const MotorDeDatos& motor = conexion_.motor_de_datos();
        if (!motor.toma_de_marca().isEmpty()) {
            Consulta intento = conexion_.consulta(motor.toma_de_marca());
            intento.ejecutar();
            tomada_ = intento.siguiente() && intento.entero(0) != 0;
            en_la_base_ = tomada_;
            return;
        }
        archivo_ = std::make_unique<QLockFile>(ruta_db() + QStringLiteral("-indices.lock"));
        archivo_->setStaleLockTime(0);  // a long build is no sign of a dead one: only its process tells
        tomada_ = archivo_->tryLock(0) || archivo_->error() != QLockFile::LockFailedError;
    }
    ~MarcaDeCreacion() {
        if (!en_la_base_) return;
        try {
            conexion_.consulta(conexion_.motor_de_datos().suelta_de_marca()).ejecutar();
        } catch (const ErrorBase&) {
            // a lost connection took the lock with it
        }
    }
    MarcaDeCreacion(const MarcaDeCreacion&) = delete;
    MarcaDeCreacion& operator=(const MarcaDeCreacion&) = delete;

    bool tomada() const { return tomada_; }

private:
    Conexion& conexion_;
    std::unique_ptr<QLockFile> archivo_;  // unlocks (and removes its file) when destroyed
    bool tomada_ = false;
    bool en_la_base_ = false;
};

// ---- progress ----

// The share of the whole build done, from the parts of the index being built.
// Fed from the building thread (the file) or from a watching one (the server).
class Avance {
public:
    explicit Avance(AvisoDeIndices aviso) : aviso_(std::move(aviso)) {}

    void planear(double total) {
        std::lock_guard bloqueo(mutex_);
        total_ = total;
    }
    void empezar_indice(double peso) {
        std::lock_guard bloqueo(mutex_);
        actual_ = peso;
    }
    // `parte`: the share of the current index done, 0 to 1.
    void parcial(double parte) {
        std::lock_guard bloqueo(mutex_);
        informar(AvanceDeIndices::Etapa::creando, hecho_ + actual_ * std::clamp(parte, 0.0, 1.0));
    }
    void terminar_indice() {
        std::lock_guard bloqueo(mutex_);
        hecho_ += actual_;
        actual_ = 0;
        informar(AvanceDeIndices::Etapa::creando, hecho_);
    }
    void esperar() {
        std::lock_guard bloqueo(mutex_);
        informar(AvanceDeIndices::Etapa::esperando_a_otro_programa, 0);
    }

private:
    // Only forward, in thousandths, and below the end: the end is the caller's
    // to show once the last commit is done.
    void informar(AvanceDeIndices::Etapa etapa, double hecho) {
        if (!aviso_) return;
        const int milesimos = total_ > 0 ? std::min(999, static_cast<int>(std::floor(1000 * hecho / total_))) : 0;
        if (etapa == etapa_ && milesimos <= milesimos_) return;
        if (etapa != etapa_) milesimos_ = 0;
        etapa_ = etapa;
        milesimos_ = std::max(milesimos_, milesimos);
        aviso_(AvanceDeIndices{etapa_, milesimos_ / 1000.0});
    }

    AvisoDeIndices aviso_;
    std::mutex mutex_;
    double total_ = 0;
    double hecho_ = 0;
    double actual_ = 0;
    AvanceDeIndices::Etapa etapa_ = AvanceDeIndices::Etapa::creando;
    int milesimos_ = -1;
};

// Rows of the table, read from its growing key (instant, where COUNT(*) reads
// the whole table): ids are never reused, so a purge leaves it a little high.
// The members, keyed by their DNI, are few enough to count.
double filas_de(Conexion& conexion, const char* tabla) {
    const QString cuenta = qstrcmp(tabla, "usuarios") == 0 ? QStringLiteral("COUNT(*)") : QStringLiteral("MAX(id)");
    Consulta consulta =
        conexion.consulta(QStringLiteral("SELECT ") + cuenta + QStringLiteral(" FROM ") + QString::fromLatin1(tabla));
    return consulta.ejecutar().siguiente() ? static_cast<double>(consulta.entero(0)) : 0.0;
}

int columnas_de(const IndiceDelSistema& indice) {
    return 1 + static_cast<int>(std::count(indice.columnas, indice.columnas + std::strlen(indice.columnas), ','));
}

// The time an index takes per row of its table, relative to a one-column
// index: the weight of each index in the bar (measured: docs/rendimiento.md).
double costo_por_fila(const IndiceDelSistema& indice) { return columnas_de(indice) == 1 ? 1.0 : 2.2; }

// The table of last entries, filled from the (dni, fecha_acceso) index: its
// weight per row of the entries, against the indexes' 2.2 and 1 per entry
// (measured: docs/rendimiento.md).
constexpr double costo_por_fila_de_ultimos = 0.65;

// The file: SQLite calls a handler every `paso` instructions of its virtual
// machine. CREATE INDEX runs a fixed number of them per row of the table (one
// loop reads each row into the sorter, another writes each sorted key into the
// tree): 9 for a one-column index and 10 for a two-column one with SQLite
// 3.40, so 8 plus the columns; with the table's rows that gives the share
// done, and the instructions go at an even pace through the whole statement
// (the sort is merged as the rows are written). A later SQLite that runs a few
// more per row leaves the bar short of the end until the index is made, never past it.
class ProgresoEnArchivo {
public:
    ProgresoEnArchivo(Conexion& conexion, Avance& avance, double filas, int columnas)
        : avance_(avance), esperadas_(std::max(1.0, filas * (8 + columnas))) {
        const QVariant manija = conexion.manija();
        if (manija.isValid() && qstrcmp(manija.typeName(), "sqlite3*") == 0) {
            base_ = *static_cast<sqlite3* const*>(manija.constData());
        }
        if (base_ != nullptr) sqlite3_progress_handler(base_, paso, &ProgresoEnArchivo::al_avanzar, this);
    }
    ~ProgresoEnArchivo() {
        if (base_ != nullptr) sqlite3_progress_handler(base_, 0, nullptr, nullptr);
    }
    ProgresoEnArchivo(const ProgresoEnArchivo&) = delete;
    ProgresoEnArchivo& operator=(const ProgresoEnArchivo&) = delete;

private:
    static constexpr int paso = 4096;
    static int al_avanzar(void* propio) {
        auto* progreso = static_cast<ProgresoEnArchivo*>(propio);
        progreso->avance_.parcial(static_cast<double>(++progreso->llamadas_) * paso / progreso->esperadas_);
        return 0;  // never interrupts
    }

    Avance& avance_;
    double esperadas_;
    long long llamadas_ = 0;
    sqlite3* base_ = nullptr;
};

// The server: its own view of a CREATE INDEX in progress, read from a second
// connection (the building one is busy with the statement) every tenth of a
// second. A plain B-tree build scans the table, sorts, then loads the tree;
// the scan and the loading report their share, the sort does not. The
// phases' weights, seen on 3,000,000 entries with the sort in memory: scan
// 60%, sort 15%, loading 25%; on a table whose sort spills to disk the bar
// waits a little longer at 60%.
class ProgresoEnServidor {
public:
    ProgresoEnServidor(Conexion& conexion, Avance& avance) : avance_(avance) {
        Consulta pid = conexion.consulta(QStringLiteral("SELECT pg_backend_pid()"));
        if (!pid.ejecutar().siguiente()) return;
        proceso_ = pid.entero(0);
        vigia_ = std::thread([this] { vigilar(); });
    }
    ~ProgresoEnServidor() {
        {
            std::lock_guard bloqueo(mutex_);
            fin_ = true;
        }
        despertar_.notify_all();
        if (vigia_.joinable()) vigia_.join();
    }
    ProgresoEnServidor(const ProgresoEnServidor&) = delete;
    ProgresoEnServidor& operator=(const ProgresoEnServidor&) = delete;

private:
    static double parte_de(const QString& fase, double bloques, double bloques_hechos, double tuplas,
                           double tuplas_hechas) {
        if (fase == QLatin1String("building index: scanning table")) {
            return bloques > 0 ? 0.60 * bloques_hechos / bloques : 0.0;
        }
        if (fase == QLatin1String("building index: sorting live tuples")) return 0.60;
        if (fase == QLatin1String("building index: loading tuples in tree")) {
            return 0.75 + (tuplas > 0 ? 0.25 * tuplas_hechas / tuplas : 0.0);
        }
        return 0.0;
    }

    void vigilar() {
        try {
            Conexion conexion;  // this thread's own
            Consulta lectura =
                conexion.consulta(QStringLiteral("SELECT phase, blocks_total, blocks_done, tuples_total, tuples_done "
                                                 "FROM pg_stat_progress_create_index WHERE pid = ?"));
            std::unique_lock bloqueo(mutex_);
            while (!fin_) {
                bloqueo.unlock();
                lectura.vincular(proceso_).ejecutar();
                if (lectura.siguiente()) {
                    avance_.parcial(parte_de(lectura.texto(0), lectura.entero(1), lectura.entero(2), lectura.entero(3),
                                             lectura.entero(4)));
                }
                bloqueo.lock();
                despertar_.wait_for(bloqueo, std::chrono::milliseconds(100), [this] { return fin_; });
            }
        } catch (const std::exception&) {
            // no progress seen: the bar still moves index by index
        }
    }

    Avance& avance_;
    qint64 proceso_ = 0;
    std::mutex mutex_;
    std::condition_variable despertar_;
    bool fin_ = false;
    std::thread vigia_;
};

// The engine's setting for the build (the server's sort in memory instead of
// in temporary files), given back after: the connection outlives the build.
// The file keeps SQLite's own settings, which built fastest of those tried
// (docs/rendimiento.md).
class AjustesDeCreacion {
public:
    explicit AjustesDeCreacion(Conexion& conexion) : conexion_(conexion) {
        const QString ajuste = conexion_.motor_de_datos().ajuste_para_crear_indices();
        if (!ajuste.isEmpty()) conexion_.ejecutar(ajuste);
    }
    ~AjustesDeCreacion() {
        const QString fin = conexion_.motor_de_datos().fin_del_ajuste_para_crear_indices();
        if (fin.isEmpty()) return;
        try {
            conexion_.ejecutar(fin);
        } catch (const ErrorBase&) {
        }
    }
    AjustesDeCreacion(const AjustesDeCreacion&) = delete;
    AjustesDeCreacion& operator=(const AjustesDeCreacion&) = delete;

private:
    Conexion& conexion_;
};

void pausar_si_se_pidio() {
    std::function<void()> pausa;
    {
        std::lock_guard bloqueo(mutex_pausa);
        pausa = pausa_de_creacion;
    }
    if (pausa) pausa();
}

// One index per transaction (none when the index is there): what was built
// stays built when a later one fails or the program is stopped.
void crear_si_falta(Conexion& conexion, const IndiceDelSistema& indice, Avance& avance, double filas) {
    if (!falta(conexion, indice)) return;
    try {
        Transaccion transaccion(conexion, Transaccion::Tipo::escritura);
        if (!falta(conexion, indice)) return;
        {
            std::unique_ptr<ProgresoEnArchivo> en_archivo;
            std::unique_ptr<ProgresoEnServidor> en_servidor;
            if (conexion.motor_de_datos().avance_desde_otra_conexion()) {
                en_servidor = std::make_unique<ProgresoEnServidor>(conexion, avance);
            } else
                en_archivo = std::make_unique<ProgresoEnArchivo>(conexion, avance, filas, columnas_de(indice));
            conexion.ejecutar(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                  .arg(QString::fromLatin1(indice.nombre), QString::fromLatin1(indice.tabla),
                                       QString::fromLatin1(indice.columnas)));
        }
        pausar_si_se_pidio();
        transaccion.confirmar();
    } catch (const ErrorBase&) {
        // Another writer that does not mark its builds may have made it meanwhile.
        if (falta(conexion, indice)) throw;
    }
}

// Returns holding the mark, after waiting while another program held it.
std::unique_ptr<MarcaDeCreacion> tomar_marca(Conexion& conexion, Avance& avance) {
    for (;;) {
        auto marca = std::make_unique<MarcaDeCreacion>(conexion);
        if (marca->tomada()) return marca;
        marca.reset();
        avance.esperar();
        std::this_thread::sleep_for(intervalo_de_espera);
    }
}
}  // namespace

bool faltan_indices() {
    try {
        Conexion conexion;
        for (const IndiceDelSistema& indice : indices_del_sistema) {
            if (falta(conexion, indice)) return true;
        }
        // Once the index is there: without it nothing of the table is made.
        return faltan_ultimos_accesos(conexion);
    } catch (const std::exception&) {
        return false;
    }
    return false;
}

bool creacion_de_indices_lenta() {
    if (!faltan_indices()) return false;
    try {
        Conexion conexion;
        return filas_de(conexion, "accesos") >= static_cast<double>(ingresos_de_una_creacion_lenta.load());
    } catch (const std::exception&) {
        return false;
    }
}

bool otro_programa_crea_indices() {
    try {
        Conexion conexion;
        return !MarcaDeCreacion(conexion).tomada();
    } catch (const std::exception&) {
        return false;
    }
}

bool crear_indices(const AvisoDeIndices& aviso) {
    try {
        Conexion conexion;
        Avance avance(aviso);
        const std::unique_ptr<MarcaDeCreacion> marca = tomar_marca(conexion, avance);
        std::vector<std::pair<const IndiceDelSistema*, double>> por_crear;  // with their table's rows
        double total = 0;
        for (const IndiceDelSistema& indice : indices_del_sistema) {
            if (!falta(conexion, indice)) continue;
            const double filas = filas_de(conexion, indice.tabla);
            por_crear.emplace_back(&indice, filas);
            total += (filas + 1) * costo_por_fila(indice);
        }
        // Made after the indexes, from the (dni, fecha_acceso) one.
        const bool faltan_ultimos = sin_ultimos_accesos(conexion);
        const double filas_de_accesos = faltan_ultimos ? filas_de(conexion, "accesos") : 0;
        if (faltan_ultimos) total += (filas_de_accesos + 1) * costo_por_fila_de_ultimos;
        if (por_crear.empty() && !faltan_ultimos) {
            quitar_reemplazados(conexion);
            return true;
        }
        avance.planear(total);
        AjustesDeCreacion ajustes(conexion);
        for (const auto& [indice, filas] : por_crear) {
            avance.empezar_indice((filas + 1) * costo_por_fila(*indice));
            crear_si_falta(conexion, *indice, avance, filas);
            avance.terminar_indice();
        }
        if (faltan_ultimos) {
            avance.empezar_indice((filas_de_accesos + 1) * costo_por_fila_de_ultimos);
            crear_ultimos_accesos(conexion, [&avance](double parte) { avance.parcial(parte); });
            avance.terminar_indice();
        }
        quitar_reemplazados(conexion);
        return true;
    } catch (const std::exception& e) {
        escribir_linea(QStringLiteral("Error al crear índices: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void fijar_umbral_de_creacion_lenta(long long ingresos) { ingresos_de_una_creacion_lenta = ingresos; }

void fijar_pausa_de_creacion(std::function<void()> pausa) {
    std::lock_guard bloqueo(mutex_pausa);
    pausa_de_creacion = std::move(pausa);
}
