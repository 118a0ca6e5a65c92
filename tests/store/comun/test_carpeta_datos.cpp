// Where the data lives: the programs' own folder when it can be written, else
// the shared data folder, which two accounts of one computer must both be able
// to write (the database, its journal and the photos included).
#include "base.h"
#include "base_prueba.h"
#include "db.h"
#include "fotos.h"
#include "usuarios.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr mode_t todos = 0777;
constexpr mode_t solo_lectura = 0555;

mode_t modo(const QString& ruta) {
    struct stat estado {};
    if (stat(QFile::encodeName(ruta).constData(), &estado) != 0) return 0;
    return estado.st_mode & 07777;
}

void cambiar_modo(const QString& ruta, mode_t nuevo) { QCOMPARE(chmod(QFile::encodeName(ruta).constData(), nuevo), 0); }

QString crear_carpeta(const QString& ruta, mode_t nuevo) {
    if (!QDir().mkpath(ruta)) qFatal("cannot create %s", qPrintable(ruta));
    chmod(QFile::encodeName(ruta).constData(), nuevo);
    return ruta;
}

void escribir(const QString& ruta, mode_t nuevo) {
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write("\xff\xd8\xff foto");
    archivo.close();
    cambiar_modo(ruta, nuevo);
}

mode_t umask_actual() {
    const mode_t actual = umask(022);
    umask(actual);
    return actual;
}

// Acts as another account of the computer while it lives: root takes that
// effective user (and, when given, that one group) and comes back at the end.
// Not root: the test's own user already has no rights beyond the permission bits.
class ComoOtraCuenta {
public:
    explicit ComoOtraCuenta(uid_t usuario, std::optional<gid_t> grupo = std::nullopt) {
        if (geteuid() != 0) return;
        grupos_.resize(getgroups(0, nullptr));
        getgroups(static_cast<int>(grupos_.size()), grupos_.data());
        const gid_t unico = grupo.value_or(usuario);
        if (setgroups(1, &unico) != 0 || seteuid(usuario) != 0) qFatal("cannot act as uid %u", usuario);
        cambiado_ = true;
    }
    ~ComoOtraCuenta() {
        if (!cambiado_) return;
        if (seteuid(0) != 0 || setgroups(grupos_.size(), grupos_.data()) != 0) qFatal("cannot return to root");
    }
    ComoOtraCuenta(const ComoOtraCuenta&) = delete;
    ComoOtraCuenta& operator=(const ComoOtraCuenta&) = delete;

private:
    std::vector<gid_t> grupos_;
    bool cambiado_ = false;
};

constexpr uid_t nadie = 65534;
}  // namespace

class TestCarpetaDatos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { umask_inicial_ = umask_actual(); }
    void init() {
        QVERIFY(temporal_.emplace().isValid());
        cambiar_modo(temporal_->path(), 0755);  // the other accounts may reach inside
        umask(022);
    }
    void cleanup() {
        umask(umask_inicial_);
        temporal_.reset();
    }

    void sin_fijar_es_la_carpeta_del_programa();
    void eleccion_de_la_carpeta_data();
    void eleccion_de_la_carpeta();
    void carpeta_propia_queda_como_siempre();
    void carpeta_compartida_abre_todo_al_grupo();
    void dos_cuentas_del_grupo_comparten_los_datos();
    void carpeta_compartida_inutilizable_data();
    void carpeta_compartida_inutilizable();

private:
    QString en_temporal(const QString& nombre) const { return QDir(temporal_->path()).filePath(nombre); }
    mode_t umask_inicial_ = 022;
    std::optional<QTemporaryDir> temporal_;
};

// Run from a folder that can be written (this test's build folder), the data
// stays beside the executable, exactly as before there was a shared folder.
void TestCarpetaDatos::sin_fijar_es_la_carpeta_del_programa() {
    QCOMPARE(obtener_ruta_base(), QCoreApplication::applicationDirPath());
    QVERIFY(!usa_carpeta_compartida());
    QCOMPARE(linea_carpeta_datos(), QStringLiteral("Carpeta de datos: ") + QCoreApplication::applicationDirPath());
}

void TestCarpetaDatos::eleccion_de_la_carpeta_data() {
    QTest::addColumn<QString>("programas");  // relative: inside the temporary folder
    QTest::addColumn<bool>("como_otra_cuenta");
    QTest::addColumn<bool>("compartida");
    QTest::newRow("carpeta escribible") << "propia" << false << false;
    QTest::newRow("escribible para la otra cuenta") << "abierta" << true << false;
    QTest::newRow("sin permiso de escritura") << "cerrada" << true << true;
    QTest::newRow("instalado bajo /usr") << "/usr/lib/gimnasio" << false << true;
    QTest::newRow("la misma /usr") << "/usr" << false << true;
}

void TestCarpetaDatos::eleccion_de_la_carpeta() {
    QFETCH(QString, programas);
    QFETCH(bool, como_otra_cuenta);
    QFETCH(bool, compartida);
    crear_carpeta(en_temporal(QStringLiteral("propia")), 0755);
    crear_carpeta(en_temporal(QStringLiteral("abierta")), todos);
    crear_carpeta(en_temporal(QStringLiteral("cerrada")), solo_lectura);
    const QString carpeta = programas.startsWith(QLatin1Char('/')) ? programas : en_temporal(programas);
    const QString datos = en_temporal(QStringLiteral("datos"));
    CarpetaDatos elegida;
    {
        std::optional<ComoOtraCuenta> cuenta;
        if (como_otra_cuenta) cuenta.emplace(nadie);
        elegida = elegir_carpeta_datos(carpeta, datos);
    }
    QCOMPARE(elegida.compartida, compartida);
    QCOMPARE(elegida.ruta, compartida ? datos : carpeta);
}

// The programs' own folder: nothing changes, not even the process's umask,
// and a photo keeps its source's mode.
void TestCarpetaDatos::carpeta_propia_queda_como_siempre() {
    fijar_ruta_base(en_temporal(QStringLiteral("propia")));
    QVERIFY(QDir().mkpath(obtener_ruta_base()));
    QCOMPARE(preparar_carpeta_datos(), QString());
    QCOMPARE(umask_actual(), mode_t{022});
    QVERIFY(!QFile::exists(ruta_db()));
    crear_tablas();
    const QString origen = en_temporal(QStringLiteral("foto.jpg"));
    escribir(origen, 0600);
    QVERIFY(registrar_usuario("123", "Ana", "Paz", "mensual", "", origen).exito);
    QCOMPARE(modo(QDir(ruta_fotos()).filePath("123.jpg")), mode_t{0600});
}

// SQLite makes a new database 0644 and gives its journal the database's mode;
// a photo copy takes its source's mode. In the shared folder all must reach
// the group.
void TestCarpetaDatos::carpeta_compartida_abre_todo_al_grupo() {
    fijar_ruta_base(crear_carpeta(en_temporal(QStringLiteral("datos")), 02770), true);
    QCOMPARE(preparar_carpeta_datos(), QString());
    QCOMPARE(umask_actual(), mode_t{007});
    QCOMPARE(modo(ruta_db()) & 0660, mode_t{0660});
    QVERIFY(linea_carpeta_datos().contains(grupo_datos_compartidos()));

    crear_tablas();
    {
        base_prueba::EscrituraEnCurso escritura;
        const QString diario = ruta_db() + QStringLiteral("-journal");
        QVERIFY(QFile::exists(diario));
        QCOMPARE(modo(diario) & 0660, mode_t{0660});
    }
    const QString origen = en_temporal(QStringLiteral("foto.jpg"));
    escribir(origen, 0600);
    QVERIFY(registrar_usuario("123", "Ana", "Paz", "mensual", "", origen).exito);
    QCOMPARE(modo(ruta_fotos()) & 0070, mode_t{0070});
    QCOMPARE(modo(QDir(ruta_fotos()).filePath("123.jpg")) & 0660, mode_t{0660});
    guardar_foto_cambiada("123", origen);
    QCOMPARE(modo(QDir(ruta_fotos()).filePath("123.jpg")) & 0660, mode_t{0660});
}

// The staff's account registers a member with a photo; the door's account, of
// the same group, reads the photo, writes the database, replaces and deletes
// the photo, and the staff's account goes on writing after it.
void TestCarpetaDatos::dos_cuentas_del_grupo_comparten_los_datos() {
    if (geteuid() != 0) QSKIP("acting as two accounts needs root");
    constexpr uid_t personal = 4101;
    constexpr uid_t puerta = 4102;
    constexpr gid_t grupo = 4100;
    const QString datos = crear_carpeta(en_temporal(QStringLiteral("datos")), 0755);
    QCOMPARE(chown(QFile::encodeName(datos).constData(), 0, grupo), 0);
    cambiar_modo(datos, 02770);
    fijar_ruta_base(datos, true);
    // The staff's photo as in its own home: only its owner reads it.
    const QString origen_personal = en_temporal(QStringLiteral("personal.jpg"));
    escribir(origen_personal, 0600);
    QCOMPARE(chown(QFile::encodeName(origen_personal).constData(), personal, personal), 0);
    const QString origen_puerta = en_temporal(QStringLiteral("puerta.jpg"));
    escribir(origen_puerta, 0644);
    const QString foto = QDir(ruta_fotos()).filePath("30123456.jpg");

    auto preparar_como = [&](uid_t usuario) {
        umask(022);
        ComoOtraCuenta cuenta(usuario, grupo);
        QCOMPARE(preparar_carpeta_datos(), QString());
    };
    preparar_como(personal);
    {
        ComoOtraCuenta cuenta(personal, grupo);
        agregar_columna_numero_emergencia();
        crear_tablas();
        const Resultado registro = registrar_usuario("30123456", "María", "Gómez", "mensual", "", origen_personal);
        QVERIFY2(registro.exito, qPrintable(registro.mensaje));
    }
    preparar_como(puerta);
    {
        ComoOtraCuenta cuenta(puerta, grupo);
        QFile leida(foto);
        QVERIFY2(leida.open(QIODevice::ReadOnly), "the door cannot read the photo the desk registered");
        leida.close();
        base_prueba::sembrar_ingreso(QStringLiteral("30123456"), QStringLiteral("2026-06-10 10:00:00"));
        guardar_foto_cambiada("30123456", origen_puerta);
        eliminar_foto_usuario("30123456");
        QVERIFY(!QFile::exists(foto));
    }
    {
        ComoOtraCuenta cuenta(personal, grupo);
        const Resultado registro = registrar_usuario("27888111", "Juan", "Pérez", "mensual", "", origen_personal);
        QVERIFY2(registro.exito, qPrintable(registro.mensaje));
    }
    QCOMPARE(base_prueba::contar_filas("usuarios"), 2);
    QCOMPARE(base_prueba::contar_filas("accesos"), 1);
}

// A shared folder this account cannot use: the reason, naming the folder and
// what the computer's administrator does about it; nothing is created.
void TestCarpetaDatos::carpeta_compartida_inutilizable_data() {
    QTest::addColumn<QString>("datos");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("sin permiso") << "cerrada"
                                 << "adduser ";
    QTest::newRow("no existe y no se puede crear") << "cerrada/gimnasio"
                                                   << "no existe y no se pudo crear";
}

void TestCarpetaDatos::carpeta_compartida_inutilizable() {
    QFETCH(QString, datos);
    QFETCH(QString, motivo);
    crear_carpeta(en_temporal(QStringLiteral("cerrada")), solo_lectura);
    fijar_ruta_base(en_temporal(datos), true);
    QString razon;
    {
        ComoOtraCuenta cuenta(nadie);
        razon = preparar_carpeta_datos();
    }
    QVERIFY2(razon.contains(obtener_ruta_base()), qPrintable(razon));
    QVERIFY2(razon.contains(motivo), qPrintable(razon));
    if (motivo.startsWith(QLatin1String("adduser")))
        QVERIFY2(razon.contains(grupo_datos_compartidos()), qPrintable(razon));
    QVERIFY(!QFile::exists(ruta_db()));
}

QTEST_MAIN(TestCarpetaDatos)
#include "test_carpeta_datos.moc"
