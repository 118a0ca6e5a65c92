#pragma once
// Both programs speak Spanish, the toolkit's own dialogs included.

// Once, after the application object exists: the toolkit's Spanish texts
// (file dialog buttons and labels) and Spanish dates and numbers.
void instalar_idioma();
