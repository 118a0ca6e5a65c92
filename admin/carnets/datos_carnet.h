#pragma once
// What a member card shows, read from the store: the member's names, DNI and
// plan, and the photo where there is one.
#include "carnet.h"
#include "registros.h"

#include <optional>
#include <stdexcept>

// The members could not be read (the database's reason is in the diagnostic log).
struct ErrorLecturaCarnet : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The card of a member already read (a list's row): the photo is read here; a
// photo that cannot be read leaves the card without one.
DatosCarnet datos_de_carnet(const Usuario& usuario);

// The card of the member whose DNI is exactly `dni`; none when no member has
// it. Throws ErrorLecturaCarnet.
std::optional<DatosCarnet> leer_carnet(const QString& dni);
