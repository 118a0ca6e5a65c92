/*
 * Shows the current shift of one cash drawer, with its totals and charges, and opens it, takes
 * cash out, prints a partial report and closes it. cargar() reads the shift, and mostrar() is the
 * one place that stores it in `turno_`, fills the widgets and decides which controls are enabled.
 * The actions share `operacion_` and refuse to start while it is busy. Opening, withdrawing and
 * closing check their fields first, run away from the window's thread and then read the drawer
 * again, so the screen follows what was stored. Amounts travel as whole centavos and become text
 * only for display. A partial report and a successful close both end in guardar_informe().
 */
#include "ventana_caja.h"

#include "base.h"
#include "colores.h"
#include "dialogos.h"
#include "dinero.h"
#include "estilo.h"
#include "exportar_caja.h"
#include "lectura_en_segundo_plano.h"
#include "mensajes.h"
#include "permisos.h"
#include "validadores.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QColor& fondo_ventana = colores::admin_fondo;
constexpr std::chrono::milliseconds retardo_de_las_marcas{300};

QLabel* etiqueta(const QString& texto, const QString& nombre = {}) {
    auto* label = new QLabel(texto);
    label->setObjectName(nombre);
    label->setFont(fuente(QStringLiteral("Arial"), 12));
    pintar(label, fondo_ventana, colores::blanco);
    return label;
}

QLineEdit* campo(const QString& nombre, int caracteres, const QString& pista, bool monto) {
    auto* linea = new QLineEdit;
    linea->setObjectName(nombre);
    linea->setFont(fuente(QStringLiteral("Arial"), 12));
    linea->setPlaceholderText(pista);
    // Sizes the field by the width of a zero: with digits 8 pixels wide, 12 characters give 96 +
    // 12 = 108. This limits what is seen, not how much can be typed.
    linea->setFixedWidth(linea->fontMetrics().horizontalAdvance(QLatin1Char('0')) * caracteres + 12);
    // Limits the characters that can be typed; whether they form an amount is decided later, in
    // leer_campo().
    if (monto) linea->setValidator(new ValidadorTexto(caracteres_de_monto, linea));
    return linea;
}

QPushButton* boton(const QString& nombre, const QString& texto, const QColor& color) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setFont(fuente(QStringLiteral("Arial"), 11, true));
    estilo_boton(b, color, colores::blanco, 12, 6, colores::boton_pulsado);
    // Disabled ("Abrir caja" while the drawer is open) it looks it.
    b->setStyleSheet(b->styleSheet() + QStringLiteral(" QPushButton:disabled { background-color: %1; color: %2; }")
                                           .arg(colores::boton_sin_permiso.name(), colores::texto_sin_permiso.name()));
    return b;
}

// A charge without a payment method is one left owing.
QString medio_o_deuda(const CobroDelTurno& cobro) {
    return cobro.medio.isEmpty() ? QStringLiteral("Queda debiendo") : cobro.medio;
}

// One piece for each payment method, with its amount and, in brackets, its number of charges. The
// window and the closing question share this text.
QString totales_por_medio(const TurnoDeCaja& turno) {
    QStringList partes;
    for (const TotalPorMedio& total : turno.por_medio)
        partes << QStringLiteral("%1: %2 (%3)").arg(total.medio, texto_pesos(total.monto)).arg(total.cobros);
    return partes.isEmpty() ? QStringLiteral("Sin cobros en el turno.") : partes.join(QStringLiteral("   ·   "));
}
}  // namespace

VentanaCaja* abrir_caja_del_dia(QWidget* ventana_principal) {
    auto* ventana = new VentanaCaja(ventana_principal);
    mostrar_al_frente(ventana);
    // The constructor shows no shift; the first read starts here, with the window already on
    // screen.
    ventana->cargar();
    return ventana;
}

// The drawer's name is taken once and kept, so every read, operation and report of this window
// refers to the same drawer.
VentanaCaja::VentanaCaja(QWidget* ventana_principal) : QWidget(ventana_principal, Qt::Window), caja_(nombre_de_caja()) {
    setObjectName(QStringLiteral("ventana_caja"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Caja «%1»").arg(caja_));
    resize(1000, 640);
    pintar_fondo(this, fondo_ventana);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(20, 20, 20, 20);
    disposicion->setSpacing(10);
    auto* titulo = new QLabel(QStringLiteral("🧾 Caja «%1»").arg(caja_));
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setFont(fuente(QStringLiteral("Segoe UI"), 18, true));
    pintar(titulo, fondo_ventana, colores::admin_acento);
    disposicion->addWidget(titulo);
    estado_ = etiqueta(QStringLiteral("Leyendo la caja…"), QStringLiteral("estado_caja"));
    disposicion->addWidget(estado_);
    linea_aviso_ = crear_linea_de_aviso(this, fondo_ventana);
    disposicion->addWidget(linea_aviso_);
    disposicion->addWidget(crear_resumen());

    // The seven columns must stay in the order of `celdas` in mostrar(), which also right-aligns
    // the amount by its number, 5.
    tabla_ = new QTableWidget(0, 7, this);
    tabla_->setObjectName(QStringLiteral("tabla_cobros_turno"));
    tabla_->setHorizontalHeaderLabels({QStringLiteral("Hora"), QStringLiteral("Recibo"), QStringLiteral("DNI"),
                                       QStringLiteral("Cliente"), QStringLiteral("Concepto"), QStringLiteral("Monto"),
                                       QStringLiteral("Medio de pago")});
    tabla_->verticalHeader()->hide();
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla_->horizontalHeader()->setStretchLastSection(true);
    disposicion->addWidget(tabla_, 1);
    disposicion->addWidget(crear_acciones());

    // Both write to the same notice line, so they come after it. Only reading is given a delay
    // before its mark; the partial report and the saving of the PDF run on `operacion_` and show
    // the saving text too.
    lectura_ = new EsperaDeVentana(
        this, {.linea = linea_aviso_, .texto = QStringLiteral("⏳ Leyendo la caja…"), .retardo = retardo_de_las_marcas});
    operacion_ = new EsperaDeVentana(this, {.linea = linea_aviso_, .texto = QStringLiteral("⏳ Guardando…")});
    // What the role may not do is shown, disabled, with the reason.
    if (const std::optional<QString> motivo = motivo_sin_permiso(Permiso::manejar_caja)) {
        // Only the tooltip is set here; the disabling is done in mostrar(), which would undo it
        // otherwise. The partial report is left out because it needs no permission.
        for (QPushButton* b : {boton_abrir_, boton_retiro_, boton_cierre_}) b->setToolTip(*motivo);
    }
    // Gives labels, table and buttons a defined state before the first answer, the same as for a
    // drawer with no shift.
    mostrar(std::nullopt);
}

QWidget* VentanaCaja::crear_resumen() {
    auto* resumen = new QWidget(this);
    auto* grilla = new QGridLayout(resumen);
    grilla->setContentsMargins(0, 0, 0, 0);
    grilla->setHorizontalSpacing(24);
    // Puts a caption in row 0 and its value in row 1 of the same column, and returns the value's
    // label for mostrar() to fill.
    const auto par = [&](int columna, const QString& texto, const QString& nombre) {
        grilla->addWidget(etiqueta(texto), 0, columna);
        QLabel* valor = etiqueta(QString(), nombre);
        valor->setFont(fuente(QStringLiteral("Arial"), 14, true));
        grilla->addWidget(valor, 1, columna);
        return valor;
    };
    inicial_ = par(0, QStringLiteral("Efectivo inicial"), QStringLiteral("valor_inicial"));
    efectivo_ = par(1, QStringLiteral("Cobros en efectivo"), QStringLiteral("valor_efectivo"));
    retirado_ = par(2, QStringLiteral("Retiros"), QStringLiteral("valor_retiros"));
    esperado_ = par(3, QStringLiteral("Efectivo esperado"), QStringLiteral("valor_esperado"));
    // Painted again because etiqueta() has already made it white; the accent marks the figure the
    // counted cash is compared with.
    pintar(esperado_, fondo_ventana, colores::admin_acento);
    grilla->setColumnStretch(4, 1);
    por_medio_ = etiqueta(QString(), QStringLiteral("totales_por_medio"));
    por_medio_->setWordWrap(true);
    // Spans the four value columns and the stretching fifth, so the text wraps at the window's
    // width and does not widen the first column.
    grilla->addWidget(por_medio_, 2, 0, 1, 5);
    return resumen;
}

QWidget* VentanaCaja::crear_acciones() {
    // One grid row for each step of the shift: opening, withdrawing, counting and closing. The
    // fields and buttons are created here and enabled or disabled in mostrar().
    auto* acciones = new QWidget(this);
    auto* grilla = new QGridLayout(acciones);
    grilla->setContentsMargins(0, 0, 0, 0);
    grilla->setHorizontalSpacing(8);
    campo_inicial_ = campo(QStringLiteral("campo_inicial"), 12, QStringLiteral("0,00"), true);
    boton_abrir_ = boton(QStringLiteral("boton_abrir_caja"), QStringLiteral("Abrir caja"), colores::boton_caja_del_dia);
    grilla->addWidget(etiqueta(QStringLiteral("Efectivo inicial:")), 0, 0);
    grilla->addWidget(campo_inicial_, 0, 1);
    grilla->addWidget(boton_abrir_, 0, 2);

    campo_retiro_ = campo(QStringLiteral("campo_retiro"), 12, QStringLiteral("0,00"), true);
    campo_motivo_ = campo(QStringLiteral("campo_motivo_retiro"), 28, QStringLiteral("Motivo del retiro"), false);
    boton_retiro_ = boton(QStringLiteral("boton_retiro"), QStringLiteral("Retiro de caja"), colores::boton_caja);
    grilla->addWidget(etiqueta(QStringLiteral("Retiro:")), 1, 0);
    grilla->addWidget(campo_retiro_, 1, 1);
    grilla->addWidget(campo_motivo_, 1, 2, 1, 2);
    grilla->addWidget(boton_retiro_, 1, 4);

    campo_contado_ = campo(QStringLiteral("campo_contado"), 12, QStringLiteral("0,00"), true);
    boton_cierre_ = boton(QStringLiteral("boton_cierre"), QStringLiteral("Cierre de caja"), colores::boton_inactivos);
    boton_corte_ = boton(QStringLiteral("boton_corte"), QStringLiteral("Corte parcial"), colores::boton_exportar);
    grilla->addWidget(etiqueta(QStringLiteral("Efectivo contado:")), 2, 0);
    grilla->addWidget(campo_contado_, 2, 1);
    grilla->addWidget(boton_cierre_, 2, 2);
    grilla->addWidget(boton_corte_, 2, 3);

    auto* cerrar = boton(QStringLiteral("boton_cerrar"), QStringLiteral("Cerrar"), colores::boton_cerrar_reporte);
    grilla->addWidget(cerrar, 2, 5);
    // Column 5 takes the spare width, which carries "Cerrar" to the right edge, away from the
    // buttons that act on the drawer.
    grilla->setColumnStretch(5, 1);
    grilla->setAlignment(cerrar, Qt::AlignRight);
    connect(boton_abrir_, &QPushButton::clicked, this, &VentanaCaja::abrir);
    connect(boton_retiro_, &QPushButton::clicked, this, &VentanaCaja::retirar);
    connect(boton_corte_, &QPushButton::clicked, this, &VentanaCaja::corte_parcial);
    connect(boton_cierre_, &QPushButton::clicked, this, &VentanaCaja::cerrar_caja_gui);
    // Closes the window and nothing else: the shift stays open. Closing the shift is
    // cerrar_caja_gui().
    connect(cerrar, &QPushButton::clicked, this, &QWidget::close);
    return acciones;
}

void VentanaCaja::cargar() {
    // Two optionals are nested here: an empty `leido.valor` means the read failed, while a value
    // holding an empty optional means the drawer has no open shift. Only the second reaches
    // mostrar(); after a failure the last shift shown stays on screen.
    lectura_->leer_la_ultima<std::optional<TurnoDeCaja>>(
        [caja = caja_] { return leer_caja(caja); },
        [this](const Leido<std::optional<TurnoDeCaja>>& leido) {
            if (leido.valor) {
                mostrar(*leido.valor);
            } else {
                linea_aviso_->setText(QStringLiteral("⚠️ No se pudo leer la caja: ") + leido.error);
                linea_aviso_->show();
            }
            // Sent after a failed read too, so it tells that an answer came, not that there is a
            // shift.
            Q_EMIT caja_leida();
        });
}

bool VentanaCaja::ocupada() const { return lectura_->en_curso() || operacion_->en_curso(); }

void VentanaCaja::mostrar(const std::optional<TurnoDeCaja>& turno) {
    // Kept because cerrar_caja_gui() takes the expected cash and the totals for its question from
    // it.
    turno_ = turno;
    const bool abierta = turno.has_value();
    const bool puede = permitido(Permiso::manejar_caja);
    estado_->setText(
        abierta ? QStringLiteral("Abierta el %1%2 con %3.")
                      .arg(turno->abierto,
                           turno->abierto_por.isEmpty() ? QString() : QStringLiteral(" por ") + turno->abierto_por,
                           texto_pesos(turno->inicial))
                : QStringLiteral("Cerrada. Abrila con el efectivo que hay en el cajón."));
    // A stand-by for the closed drawer, so the lines below need no test of their own. It must live
    // as long as `t`, which refers to it.
    const TurnoDeCaja vacio;
    const TurnoDeCaja& t = abierta ? *turno : vacio;
    inicial_->setText(texto_pesos(t.inicial));
    efectivo_->setText(texto_pesos(t.efectivo));
    retirado_->setText(texto_pesos(t.retirado));
    esperado_->setText(texto_pesos(t.esperado()));
    por_medio_->setText(QStringLiteral("Por medio de pago: ") + totales_por_medio(t));
    // Going through zero rows deletes the old cells, so nothing of the previous shift is left in
    // the table.
    tabla_->setRowCount(0);
    tabla_->setRowCount(static_cast<int>(t.cobros.size()));
    for (int fila = 0; fila < t.cobros.size(); ++fila) {
        const CobroDelTurno& cobro = t.cobros.at(fila);
        // The time is cut out of the text of the moment: in "2024-05-03 14:07:22" the five
        // characters from position 11 are "14:07".
        const QStringList celdas = {
            cobro.momento.mid(11, 5), QString::number(cobro.id), cobro.dni,           cobro.nombre_completo,
            cobro.concepto,           texto_pesos(cobro.pago),   medio_o_deuda(cobro)};
        for (int columna = 0; columna < celdas.size(); ++columna) {
            auto* celda = new QTableWidgetItem(celdas.at(columna));
            if (columna == 5) celda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the cell.
            tabla_->setItem(fila, columna, celda);
        }
    }
    tabla_->resizeColumnsToContents();
    // Opening needs the permission and a closed drawer; withdrawing and closing need the
    // permission and an open one. The fields and the partial report depend on the drawer alone.
    boton_abrir_->setEnabled(puede && !abierta);
    campo_inicial_->setEnabled(!abierta);
    for (QWidget* w : std::initializer_list<QWidget*>{boton_retiro_, boton_cierre_}) w->setEnabled(puede && abierta);
    // Fields and a button share this list, so it names their common base class; the compiler could
    // not deduce one type from them.
    for (QWidget* w : std::initializer_list<QWidget*>{campo_retiro_, campo_motivo_, campo_contado_, boton_corte_})
        w->setEnabled(abierta);
}

// Returns the amount in centavos, or nothing when the text is not a valid amount. In that case the
// staff have already been told and the cursor is back in the field, so callers just return.
std::optional<qint64> VentanaCaja::leer_campo(QLineEdit* campo, const QString& que) {
    const MontoLeido leido = leer_monto(campo->text());
    if (!leido.centavos) {
        mensajes::error(this, QStringLiteral("Error"), que + QStringLiteral(": ") + leido.error);
        campo->setFocus();
    }
    return leido.centavos;
}

void VentanaCaja::mostrar_resultado(const Resultado& resultado, const QString& titulo) {
    if (resultado.exito)
        mensajes::informacion(this, titulo, resultado.mensaje);
    else
        mensajes::error(this, QStringLiteral("Error"), resultado.mensaje);
    // Reads again after a failure too: the refusal may come from a drawer that is no longer as the
    // screen shows it.
    cargar();
}

void VentanaCaja::abrir() {
    // Buttons stay enabled while an operation runs, so this check is what stops a second click
    // from opening twice. The other actions begin with the same check.
    if (operacion_->en_curso()) return;
    const std::optional<qint64> inicial = leer_campo(campo_inicial_, QStringLiteral("Efectivo inicial"));
    if (!inicial) return;
    // The work gets copies of the name and the amount, as it may not touch the window's fields
    // from its thread.
    operacion_->hacer([caja = caja_, monto = *inicial] { return abrir_caja(caja, monto); },
                      [this](const Resultado& resultado) {
                          // Cleared only on success; after a failure the amount stays there to be
                          // corrected or sent again.
                          if (resultado.exito) campo_inicial_->clear();
                          mostrar_resultado(resultado, QStringLiteral("Abrir caja"));
                      });
}

void VentanaCaja::retirar() {
    if (operacion_->en_curso()) return;
    const std::optional<qint64> monto = leer_campo(campo_retiro_, QStringLiteral("Retiro"));
    if (!monto) return;
    // The reason is passed on as typed, with no check here; a refusal would come back in the
    // Resultado like any other failure, and both fields keep their text.
    operacion_->hacer(
        [caja = caja_, monto = *monto, motivo = campo_motivo_->text()] { return retirar_de_caja(caja, monto, motivo); },
        [this](const Resultado& resultado) {
            if (resultado.exito) {
                campo_retiro_->clear();
                campo_motivo_->clear();
            }
            mostrar_resultado(resultado, QStringLiteral("Retiro de caja"));
        });
}

// The drawer as it stands, on paper; the shift goes on.
void VentanaCaja::corte_parcial() {
    if (operacion_->en_curso()) return;
    // Reads the drawer afresh instead of using `turno_`, so charges taken since the last read are
    // in the report.
    operacion_->leer<std::optional<TurnoDeCaja>>([caja = caja_] { return leer_caja(caja); },
                                                 [this](const Leido<std::optional<TurnoDeCaja>>& leido) {
                                                     if (!leido.valor) {
                                                         mensajes::error(
                                                             this, QStringLiteral("Error"),
                                                             QStringLiteral("No se pudo leer la caja: ") + leido.error);
                                                         return;
                                                     }
                                                     // The screen is brought up to the same shift that
                                                     // goes on paper. If the drawer turns out to be
                                                     // closed, the screen says so and no report is
                                                     // offered.
                                                     mostrar(*leido.valor);
                                                     if (*leido.valor) guardar_informe(**leido.valor);
                                                 });
}

void VentanaCaja::cerrar_caja_gui() {
    // Without a shift on screen there is no expected cash to compare with.
    if (operacion_->en_curso() || !turno_) return;
    const std::optional<qint64> contado = leer_campo(campo_contado_, QStringLiteral("Efectivo contado"));
    if (!contado) return;
    // The difference is counted minus expected, so missing cash is negative: 5000000 centavos
    // expected and 4950000 counted give -50000, that is 500 pesos short.
    const qint64 esperado = turno_->esperado();
    const QString pregunta =
        QStringLiteral("Efectivo esperado: %1\nEfectivo contado: %2\nDiferencia: %3\n\n%4\n\n¿Cerrar la caja «%5»?")
            .arg(texto_pesos(esperado), texto_pesos(*contado), texto_pesos(*contado - esperado),
                 QStringLiteral("Por medio de pago: ") + totales_por_medio(*turno_), caja_);
    if (!mensajes::pregunta(this, QStringLiteral("Cierre de caja"), pregunta)) return;
    // Only the drawer and the count are sent. The expected cash above serves the question alone
    // and is not passed on as a fact.
    operacion_->hacer([caja = caja_, contado = *contado] { return cerrar_caja(caja, contado); },
                      [this](const CierreDeCaja& cierre) {
                          // A failure takes the common route. Success is handled by hand below
                          // because the report has to follow the message and the new read.
                          if (!cierre.resultado.exito) {
                              mostrar_resultado(cierre.resultado, QStringLiteral("Cierre de caja"));
                              return;
                          }
                          campo_contado_->clear();
                          mensajes::informacion(this, QStringLiteral("Cierre de caja"), cierre.resultado.mensaje);
                          cargar();
                          // Uses the shift returned by the close, not `turno_`, which the read
                          // just asked for will replace.
                          if (cierre.turno) guardar_informe(*cierre.turno);
                      });
}

// Saves the PDF for both a running and a closed shift. It does not check whether `operacion_` is
// busy, because its callers are themselves answers of that operation.
void VentanaCaja::guardar_informe(const TurnoDeCaja& turno) {
    // A shift with no closing moment is still running, so this picks the names for a partial
    // report.
    const bool cerrado = !turno.cerrado.isEmpty();
    // For a drawer called "Caja 1" a partial report is offered as
    // "corte_parcial_Caja_1_2024-05-03_1407.pdf". replace() changes the string it is called on,
    // hence the copy of `caja_`. The time has no colon, which Windows does not accept in file
    // names.
    const QString sugerido =
        QDir(QDir::homePath())
            .filePath(QStringLiteral("%1_%2_%3.pdf")
                          .arg(cerrado ? QStringLiteral("cierre_de_caja") : QStringLiteral("corte_parcial"),
                               QString(caja_).replace(QLatin1Char(' '), QLatin1Char('_')),
                               ahora().toString(QStringLiteral("yyyy-MM-dd_HHmm"))));
    const QString ruta = dialogos::guardar_archivo(
        this, cerrado ? QStringLiteral("Guardar el cierre de caja") : QStringLiteral("Guardar el corte parcial"),
        QStringLiteral("Documento PDF (*.pdf)"), sugerido);
    // Cancelling skips only the file: a close made just before stands.
    if (ruta.isEmpty()) return;
    // The file may lie on a slow disk: written away from the window's thread.
    operacion_->leer<bool>(
        [turno, ruta] {
            escribir_informe_de_caja(turno, ruta);
            // The value only says that the writing ended. A failure has to leave the call above as
            // an exception, which is when `escrito` has no value and brings the error text
            // instead.
            return true;
        },
        [this, ruta](const Leido<bool>& escrito) {
            if (escrito.valor) {
                mensajes::informacion(this, QStringLiteral("Informe guardado"),
                                      QStringLiteral("Informe guardado en %1.").arg(ruta));
                // Sent only once the file is written and the message has been shown.
                Q_EMIT informe_guardado(ruta);
            } else {
                mensajes::error(this, QStringLiteral("Error"),
                                QStringLiteral("No se pudo guardar el informe: ") + escrito.error);
            }
        });
}
