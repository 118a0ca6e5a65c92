#pragma once
// The Argentine DNI card's 2-D code (PDF417) as a USB scanner types it: the
// whole text of the code, its fields separated by "@", then Enter. The door
// reads the member's DNI in it; the registration form and the renewal window
// also take the names. Pure: no database, no clock, safe from any thread.
//
// Two layouts are read:
//
//  - the current card (issued since 2012), nine fields:
//        TRÁMITE@APELLIDO@NOMBRE@SEXO@DNI@EJEMPLAR@NACIMIENTO@EMISIÓN@CÓDIGO
//        00123456789@PEREZ@JUAN CARLOS@M@30123456@A@15/01/1990@01/02/2015@200
//    the DNI in the 5th field; the last field is not needed and may be absent;
//
//  - the first card (2009 to 2012, handed out with the last booklets), which
//    starts with "@" and pads the number with blanks, about seventeen fields:
//        @DNI    @EJEMPLAR@?@APELLIDO@NOMBRE@NACIONALIDAD@NACIMIENTO@SEXO@EMISIÓN@TRÁMITE@…
//        @17400000    @A@1@GONZALEZ@JUAN CARLOS@ARGENTINA@22/04/1965@M@05/10/2011@00123456789@7006 @05/10/2026@…
//    the DNI in the 2nd field, the names in the 5th and 6th; only the fields
//    up to the issue date are required.
//
// A scanner set to a US keyboard on a computer with a Spanish (or Latin
// American) one types '"' where the code has '@' and '-' where it has '/':
// a text with no "@" is also read with '"' as the separator, and a date's
// separators may be any non-digit.
#include <QString>
#include <optional>

struct DatosTarjetaDni {
    QString dni;       // ASCII digits only, 1 to 9 of them ("30.123.456" gives "30123456")
    QString apellido;  // as a person writes it (escribir_como_nombre)
    QString nombre;
};

// The card in `texto` (blanks, tabs and the scanner's Enter around it
// ignored); none for anything that is not a card of either layout: too few
// fields, a field missing or empty, letters in the number, a sex other than
// M, F or X, a copy letter or a date out of shape.
std::optional<DatosTarjetaDni> leer_tarjeta_dni(const QString& texto);

// A name written in capitals, as a person writes it: each word with a capital
// and the rest in lower case ("JUAN CARLOS" → "Juan Carlos"), accents and "Ñ"
// kept as the card has them and none invented ("PEREZ" → "Perez", "MUÑOZ" →
// "Muñoz"), a capital after a hyphen or an apostrophe ("O'BRIEN" → "O'Brien").
// The particles de, del, la, las, los, y, e, da, das, do, dos, di, van, von,
// der and den are written in lower case, except as the first word, which a
// surname standing alone capitalises ("DE LA FUENTE" → "De la Fuente",
// "MARIA DE LOS ANGELES" → "Maria de los Angeles"). Runs of blanks become one.
QString escribir_como_nombre(const QString& texto);

// The three fields a form fills from a card.
struct CamposPersona {
    QString dni;
    QString nombre;
    QString apellido;
};

// What the registration form and the renewal window put in their fields when
// the DNI field's text `actuales.dni` (what the scanner typed into it) is a
// card: the DNI field gets the card's number; "Nombre" and "Apellido" get the
// card's names only where they are empty or blank, never over what the staff
// typed. None when the DNI field holds no card: the fields stay as they are.
std::optional<CamposPersona> completar_con_tarjeta(const CamposPersona& actuales);
