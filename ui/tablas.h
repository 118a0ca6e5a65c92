#pragma once
// Shared helpers of the table views.
#include <QString>
#include <functional>

class QTableView;

// Sets each column of `tabla` as wide as the wider of its heading and the text
// `mas_largo(columna)` gives (the column's longest text, found by its length),
// plus the cell's margins; never narrower than `minimo`. Two measurements per
// column, whatever the number of rows: call it once per fill.
void ajustar_columnas(QTableView* tabla, const std::function<QString(int)>& mas_largo, int minimo = 0);
