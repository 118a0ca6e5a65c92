#pragma once
// On a PostgreSQL server, each computer with only what it needs: the door's
// role reads what the door's rules read (never the emergency numbers, nor the
// staff's tables), writes entries, attempts and its checks' keys and takes a
// class; the desk's role does everything but change the accounts and the
// trail. The schema's owner (who runs these) keeps everything else. The file
// has no roles: there both programs share the file.
#include "registros.h"

#include <QString>

// Gives the server's existing role `rol` exactly the door's rights on the
// current schema, after taking away whatever it had there, and writes the
// trail's row. Refuses a role that could do anything anyway (a superuser, the
// owner of the schema or of the tables, or one of their members), and the file.
Resultado dar_permisos_de_puerta(const QString& rol);
// The same for a desk.
Resultado dar_permisos_de_recepcion(const QString& rol);
