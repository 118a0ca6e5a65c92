// Files a user names are written whole or not at all, and something that is
// not a regular file is never opened, so nothing ever waits on it.
#include "archivos.h"
#include "entorno_prueba.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

namespace {
// A short write becomes an exception, so a failed write inside the callback reaches
// guardar_archivo_entero instead of passing as a finished file.
void escribir(QIODevice& destino, const QByteArray& contenido) {
    if (destino.write(contenido) != contenido.size()) throw std::runtime_error("write failed");
}

// The fallback text keeps an unreadable or absent file from comparing equal to an empty one.
QByteArray contenido_de(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("(no se puede leer)");
}

// Hidden and System matter: they bring in dot files, named pipes and broken links, so a leftover
// temporary file shows up in the comparison. Sorting by name makes two listings comparable.
QStringList todo_en(const QString& carpeta) {
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Tries to write "nuevo" at the path and returns the ErrorArchivo text, or "(escrito)" if nothing
// was thrown. Any other exception type escapes and fails the test.
QString motivo_de(const QString& ruta) {
    try {
        guardar_archivo_entero(ruta, [](QIODevice& destino) { escribir(destino, "nuevo"); });
    } catch (const ErrorArchivo& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(escrito)");
}

// Keeps the permission, setuid, setgid and sticky bits and drops the file type. The struct starts
// zeroed, so if stat fails the result is 0, which matches none of the expected modes.
mode_t modo_de(const QString& ruta) {
    struct stat datos {};
    ::stat(QFile::encodeName(ruta).constData(), &datos);
    return datos.st_mode & 07777;
}

// A writer left waiting on a named pipe is freed after 5 s, and the test says so.
class LectorDeRescate {
public:
    // The thread starts in the body, not in the initialiser list, because fin_ and rescatado_ are
    // declared after hilo_ and would not be constructed yet when the lambda reads them.
    explicit LectorDeRescate(const QString& fifo) : fifo_(QFile::encodeName(fifo)) {
        hilo_ = std::thread([this] {
            // 250 turns of 20 ms make the 5 s. Sleeping in short steps lets terminar() end the
            // wait after about one step.
            for (int i = 0; i < 250 && !fin_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (fin_) return;
            // With O_NONBLOCK, opening a pipe for reading returns at once even without a writer,
            // so the rescuer cannot get stuck itself. The reader's arrival releases a writer
            // blocked in open.
            const int lector = ::open(fifo_.constData(), O_RDONLY | O_NONBLOCK);
            if (lector >= 0) {
                rescatado_ = true;
                ::close(lector);
            }
        });
    }
    // A failed QCOMPARE returns from the test early; without this join, destroying a joinable
    // std::thread would end the whole program.
    ~LectorDeRescate() { terminar(); }
    // Can be called more than once: after the first join the thread is no longer joinable, so the
    // destructor's call does nothing.
    void terminar() {
        fin_ = true;
        if (hilo_.joinable()) hilo_.join();
    }
    bool rescatado() const { return rescatado_; }

private:
    QByteArray fifo_;
    std::thread hilo_;
    // Both flags cross between the test's thread and the rescuer without a lock, hence atomic.
    std::atomic<bool> fin_{false};
    std::atomic<bool> rescatado_{false};
};
}  // namespace

class TestGuardarArchivo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init and cleanup around each data row too, so what one row leaves in the folder
    // is not seen by the next.
    void init() { entorno_ = std::make_unique<EntornoPrueba>(); }
    void cleanup() { entorno_.reset(); }

    void archivo_nuevo_entero_y_sin_restos();
    void reemplaza_y_conserva_los_permisos();
    void una_falla_a_mitad_deja_el_anterior();
    void destinos_imposibles_data();
    void destinos_imposibles();
    void tuberia_rechazada_sin_esperar();

private:
    QString en(const QString& nombre) const { return QDir(entorno_->carpeta()).filePath(nombre); }
    std::unique_ptr<EntornoPrueba> entorno_;
};

void TestGuardarArchivo::archivo_nuevo_entero_y_sin_restos() {
    // Fixes the mask so the expected mode does not depend on who runs the test: 0666 without 022
    // is 0644. The old mask is put back right after the write.
    const mode_t mascara = ::umask(022);
    guardar_archivo_entero(en("caja.csv"), [](QIODevice& destino) { escribir(destino, "uno;dos\r\n"); });
    ::umask(mascara);
    QCOMPARE(contenido_de(en("caja.csv")), QByteArray("uno;dos\r\n"));
    QCOMPARE(todo_en(entorno_->carpeta()), QStringList({"caja.csv"}));
    QCOMPARE(modo_de(en("caja.csv")), static_cast<mode_t>(0644));  // the process's default, not a temporary's 0600
}

void TestGuardarArchivo::reemplaza_y_conserva_los_permisos() {
    QFile viejo(en("caja.csv"));
    QVERIFY(viejo.open(QIODevice::WriteOnly));
    // The longer old text matters: writing over it in place without truncating would leave its
    // tail after "nuevo".
    viejo.write("viejo, más largo que el nuevo");
    viejo.close();
    // 0640 differs from the 0644 that a new file gets under the usual 022 mask, so kept
    // permissions can be told from default ones.
    QCOMPARE(::chmod(QFile::encodeName(en("caja.csv")).constData(), 0640), 0);
    guardar_archivo_entero(en("caja.csv"), [](QIODevice& destino) { escribir(destino, "nuevo"); });
    QCOMPARE(contenido_de(en("caja.csv")), QByteArray("nuevo"));
    QCOMPARE(modo_de(en("caja.csv")), static_cast<mode_t>(0640));
    QCOMPARE(todo_en(entorno_->carpeta()), QStringList({"caja.csv"}));
}

void TestGuardarArchivo::una_falla_a_mitad_deja_el_anterior() {
    guardar_archivo_entero(en("caja.pdf"), [](QIODevice& destino) { escribir(destino, "el de ayer"); });
    // The callback fails after part of the content is written. Its runtime_error must come out as
    // an ErrorArchivo, with yesterday's file untouched and no partial file beside it.
    QVERIFY_THROWS_EXCEPTION(ErrorArchivo, guardar_archivo_entero(en("caja.pdf"), [](QIODevice& destino) {
                                 escribir(destino, "la mitad");
                                 throw std::runtime_error("se cortó a mitad");
                             }));
    QCOMPARE(contenido_de(en("caja.pdf")), QByteArray("el de ayer"));
    QCOMPARE(todo_en(entorno_->carpeta()), QStringList({"caja.pdf"}));
    try {
        // Same failure with no earlier file: neither the target nor a temporary may remain. The
        // message must carry the path and the callback's own reason.
        guardar_archivo_entero(en("otra.pdf"), [](QIODevice&) { throw std::runtime_error("se cortó a mitad"); });
        QFAIL("no failure");
    } catch (const ErrorArchivo& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("'%1': se cortó a mitad").arg(en("otra.pdf")));
    }
    QCOMPARE(todo_en(entorno_->carpeta()), QStringList({"caja.pdf"}));
}

void TestGuardarArchivo::destinos_imposibles_data() {
    QTest::addColumn<QString>("preparar");  // what lies at the target
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("motivo");
    // An empty preparar leaves the folder as it is. Each motivo starts with the closing quote
    // because destinos_imposibles puts the opening quote and the path before it.
    QTest::newRow("carpeta que no existe") << ""
                                           << "no-existe/caja.csv"
                                           << "': No such file or directory";
    QTest::newRow("dentro de un archivo") << "archivo"
                                          << "archivo/caja.csv"
                                          << "': Not a directory";
    QTest::newRow("una carpeta") << "carpeta"
                                 << "carpeta"
                                 << "' no es un archivo común: es una carpeta";
    QTest::newRow("un dispositivo") << "dispositivo"
                                    << "dispositivo"
                                    << "' no es un archivo común: es un dispositivo";
}

void TestGuardarArchivo::destinos_imposibles() {
    QFETCH(QString, preparar);
    QFETCH(QString, destino);
    QFETCH(QString, motivo);
    if (preparar == QLatin1String("archivo")) {
        QFile archivo(en("archivo"));
        QVERIFY(archivo.open(QIODevice::WriteOnly));
    }
    if (preparar == QLatin1String("carpeta")) QVERIFY(QDir().mkpath(en("carpeta")));
    if (preparar == QLatin1String("dispositivo")) {
        // A link to /dev/null gives a device target without needing the privileges that creating a
        // device node would.
        QCOMPARE(::symlink("/dev/null", QFile::encodeName(en("dispositivo")).constData()), 0);
    }
    // Taken after the preparation, so the later comparison shows just what the refused write added
    // or removed.
    const QStringList antes = todo_en(entorno_->carpeta());
    QCOMPARE(motivo_de(en(destino)), QStringLiteral("'") + en(destino) + motivo);
    QCOMPARE(todo_en(entorno_->carpeta()), antes);
    // Replacing the link with a regular file would leave the same name in the listing, so the link
    // itself is checked.
    if (preparar == QLatin1String("dispositivo")) QVERIFY(QFileInfo(en("dispositivo")).isSymLink());
}

void TestGuardarArchivo::tuberia_rechazada_sin_esperar() {
    QCOMPARE(::mkfifo(QFile::encodeName(en("caja.csv")).constData(), 0644), 0);
    // The rescuer must be running before the write is tried: opening a pipe for writing with no
    // reader blocks, and this thread could then do nothing about it.
    LectorDeRescate rescate(en("caja.csv"));
    QCOMPARE(motivo_de(en("caja.csv")),
             QStringLiteral("'%1' no es un archivo común: es una tubería con nombre (FIFO)").arg(en("caja.csv")));
    // Joins the thread first, so rescatado() gives a final answer and the rescuer cannot open the
    // pipe later.
    rescate.terminar();
    QVERIFY2(!rescate.rescatado(), "the export waited on the named pipe");
    QCOMPARE(todo_en(entorno_->carpeta()), QStringList({"caja.csv"}));
    struct stat datos {};
    QCOMPARE(::stat(QFile::encodeName(en("caja.csv")).constData(), &datos), 0);
    // The listing compares names alone; this shows that the pipe was not replaced by a regular
    // file called caja.csv.
    QVERIFY(S_ISFIFO(datos.st_mode));
}

QTEST_GUILESS_MAIN(TestGuardarArchivo)
#include "test_guardar_archivo.moc"
