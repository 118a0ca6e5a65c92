// The SQLite file: one writer at a time holds the whole file; photos in the
// folder; copies made by ADMIN.
#include "motor_de_datos.h"

#include <QHash>

namespace {
class MotorArchivo final : public MotorDeDatos {
public:
    Motor motor() const override { return Motor::sqlite; }

    // The declared types are the ones the file has always had: a file made by
    // an earlier version reads the same as a new one.
    QString en_sus_palabras(const QString& definicion) const override {
        static const QHash<QString, QString> palabras = {
            {QStringLiteral("{clave}"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")},
            {QStringLiteral("{texto_c}"), QStringLiteral("TEXT")},
            {QStringLiteral("{fecha}"), QStringLiteral("DATE")},
            {QStringLiteral("{momento}"), QStringLiteral("DATETIME")},
            {QStringLiteral("{entero}"), QStringLiteral("INTEGER")},
            {QStringLiteral("{referencia_a_usuarios}"),
             QStringLiteral(",\n    FOREIGN KEY (dni) REFERENCES usuarios(dni) ON DELETE CASCADE")},
        };
        QString sql = definicion;
        for (auto palabra = palabras.cbegin(); palabra != palabras.cend(); ++palabra) {
            sql.replace(palabra.key(), palabra.value());
        }
        return sql;
    }

    QStringList registro_de_cambios(const QString& columnas) const override {
        return {
            QStringLiteral("CREATE TABLE cambios_usuarios (id INTEGER PRIMARY KEY AUTOINCREMENT, dni TEXT)"),
            QStringLiteral("CREATE TRIGGER cambios_usuarios_alta AFTER INSERT ON usuarios BEGIN "
                           "INSERT INTO cambios_usuarios (dni) VALUES (NEW.dni); END"),
            QStringLiteral("CREATE TRIGGER cambios_usuarios_cambio AFTER UPDATE OF %1 ON usuarios BEGIN "
                           "INSERT INTO cambios_usuarios (dni) VALUES (OLD.dni); "
                           "INSERT INTO cambios_usuarios (dni) SELECT NEW.dni WHERE NEW.dni IS NOT OLD.dni; END")
                .arg(columnas),
            QStringLiteral("CREATE TRIGGER cambios_usuarios_baja AFTER DELETE ON usuarios BEGIN "
                           "INSERT INTO cambios_usuarios (dni) VALUES (OLD.dni); END"),
        };
    }

    // On the file, each change counts the DNI's entries again from the index
    // (one descent, on pages the change has just touched). The value is MAX's
    // own, in a column without type, so that it is stored as MAX returns it.
    QStringList ultimos_accesos() const override {
        const QString de = QStringLiteral(
            "INSERT OR REPLACE INTO ultimos_accesos (dni, fecha_acceso) "
            "SELECT %1.dni, (SELECT MAX(fecha_acceso) FROM accesos WHERE dni = %1.dni) "
            "WHERE %1.dni IS NOT NULL; ");
        return {
            QStringLiteral("CREATE TABLE ultimos_accesos (dni TEXT PRIMARY KEY, fecha_acceso) WITHOUT ROWID"),
            QStringLiteral("CREATE TRIGGER ultimos_accesos_alta AFTER INSERT ON accesos BEGIN ") +
                de.arg(QStringLiteral("NEW")) + QStringLiteral("END"),
            QStringLiteral(
                "CREATE TRIGGER ultimos_accesos_cambio AFTER UPDATE OF dni, fecha_acceso ON accesos BEGIN ") +
                de.arg(QStringLiteral("OLD")) + de.arg(QStringLiteral("NEW")) + QStringLiteral("END"),
            QStringLiteral("CREATE TRIGGER ultimos_accesos_baja AFTER DELETE ON accesos BEGIN ") +
                de.arg(QStringLiteral("OLD")) + QStringLiteral("END"),
        };
    }
    QStringList quitar_ultimos_accesos() const override {
        return {
            QStringLiteral("DROP TRIGGER IF EXISTS ultimos_accesos_alta"),
            QStringLiteral("DROP TRIGGER IF EXISTS ultimos_accesos_cambio"),
            QStringLiteral("DROP TRIGGER IF EXISTS ultimos_accesos_baja"),
            QStringLiteral("DROP TABLE IF EXISTS ultimos_accesos"),
        };
    }

    QString comprobacion_al_abrir() const override { return QStringLiteral("SELECT COUNT(*) FROM sqlite_master"); }
    QString consulta_de_tabla() const override {
        return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    }
    QString consulta_de_columna() const override {
        return QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
    }
    QString consulta_de_indice() const override {
        return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
    }
    QString consulta_de_tablas_con_columna() const override {
        return QStringLiteral(
            "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) c WHERE m.type = 'table' AND c.name = ? "
            "ORDER BY m.name");
    }

    QString inicio_de(TipoDeTransaccion tipo) const override {
        return tipo == TipoDeTransaccion::escritura ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    }
    QString bloqueo_de_fila() const override { return {}; }
    QString bloqueo_de_fila_de(const QString& /*tabla*/) const override { return {}; }
    QString sin_espera_de_bloqueo() const override { return QStringLiteral("PRAGMA busy_timeout = 0"); }
    bool un_escritor_a_la_vez() const override { return true; }
    QString lectura_en_orden() const override { return {}; }
    bool lee_por_el_indice_de_la_lista() const override { return true; }

    bool une_ultimos_accesos() const override { return false; }

    QString toma_de_marca() const override { return {}; }
    QString suelta_de_marca() const override { return {}; }
    QString ajuste_para_crear_indices() const override { return {}; }
    QString fin_del_ajuste_para_crear_indices() const override { return {}; }
    bool avance_desde_otra_conexion() const override { return false; }

    LugarDeFotos lugar_de_fotos() const override { return LugarDeFotos::carpeta; }
    bool puerta_con_copia() const override { return false; }
    bool copias_por_los_programas() const override { return true; }

    QStringList funciones_de_personal() const override { return {}; }
    QString consulta_de_personal_definido() const override { return QStringLiteral("SELECT 1 FROM personal LIMIT 1"); }
    QString consulta_de_contrasena_de_personal() const override {
        return QStringLiteral("SELECT contrasena_cifrada FROM personal WHERE cuenta = ? AND activa = 1");
    }
    QString consulta_de_rol() const override { return {}; }
    QStringList permisos_de_puerta(const QString&, const QString&) const override { return {}; }
    QStringList permisos_de_recepcion(const QString&, const QString&) const override { return {}; }
};
}  // namespace

const MotorDeDatos& motor_archivo() {
    static const MotorArchivo unico;
    return unico;
}
