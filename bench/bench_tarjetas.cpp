// The DNI card's scan, the member card and the camera's codes, timed:
// parsing a scan (target ≤ 0.05 ms), drawing a card to PDF (≤ 200 ms), reading
// a 640 × 480 frame (≤ 5 ms). Before the timings, both ways of making the
// card's codes (zint; qrencode with our own Code 128) are checked by reading
// every code back with ZXing. No database: nothing to generate.
#include "carnet.h"
#include "codigos_alternativos.h"
#include "codigos_de_barras.h"
#include "estilo.h"
#include "lector_codigos.h"
#include "tarjeta_dni.h"

#include <benchmark/benchmark.h>
#include <zint.h>
#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <cstring>
#include <iostream>

namespace {
// The number sits fifth among the fields parted by @, and the text ends in CR LF.
const QString tarjeta_actual =
    QStringLiteral("00123456789@PEREZ@JUAN CARLOS@M@30123456@A@15/01/1990@01/02/2015@200\r\n");
// The older layout opens with an @, so its first field is empty and the number comes second,
// padded with blanks. Surname and names move along as well, so a parser cannot use the same
// positions for both cards.
const QString primera_tarjeta = QStringLiteral(
    "@17400000    @A@1@GONZALEZ@JUAN CARLOS@ARGENTINA@22/04/1965@M@05/10/2011@00123456789@7006 @05/10/2026@246@0@"
    "ILR:2.01 C:110927.01 (No Cap.)@UNIDAD #08 || S/N: 0040>2008-10-01@");

void BM_LeerTarjetaDni(benchmark::State& estado, const QString& texto) {
    for (auto _ : estado) benchmark::DoNotOptimize(leer_tarjeta_dni(texto));
}
BENCHMARK_CAPTURE(BM_LeerTarjetaDni, tarjeta_actual, tarjeta_actual);
BENCHMARK_CAPTURE(BM_LeerTarjetaDni, primera_tarjeta, primera_tarjeta);
// A bare number with no @ in it times the path where there is no card to take apart.
BENCHMARK_CAPTURE(BM_LeerTarjetaDni, dni_tecleado, QStringLiteral("30123456"));

void BM_CompletarFormulario(benchmark::State& estado) {
    // The first field holds a whole scan, the second is empty and the third already has text. The
    // struct is const, so each round starts from the same input.
    const CamposPersona actuales{tarjeta_actual, QString(), QStringLiteral("Pérez")};
    for (auto _ : estado) benchmark::DoNotOptimize(completar_con_tarjeta(actuales));
}
BENCHMARK(BM_CompletarFormulario);

// Both codes of one card.
void BM_CodigosZint(benchmark::State& estado) {
    // One round makes a Code 128 and a QR, so the time reported is for the pair, not for one code.
    for (auto _ : estado) {
        benchmark::DoNotOptimize(simbolo_code128(QStringLiteral("30123456")));
        benchmark::DoNotOptimize(simbolo_qr(QStringLiteral("30123456")));
    }
}
BENCHMARK(BM_CodigosZint);

// Uses the same number as the zint benchmark, so that the two times compare like with like.
void BM_CodigosQrencodeYPropio(benchmark::State& estado) {
    for (auto _ : estado) {
        benchmark::DoNotOptimize(simbolo_code128_propio(QStringLiteral("30123456")));
        benchmark::DoNotOptimize(simbolo_qr_qrencode(QStringLiteral("30123456")));
    }
}
BENCHMARK(BM_CodigosQrencodeYPropio);

// Noise instead of a flat colour, because a flat picture would compress to almost nothing and make
// the PDF look cheaper than one with a real photo. The fixed seed gives the same pixels on every
// run; red runs from 120 to 179 and green from 90 to 149.
QImage foto_de_camara() {
    QImage foto(600, 800, QImage::Format_RGB32);
    QRandomGenerator azar(7);
    for (int y = 0; y < foto.height(); ++y) {
        auto* linea = reinterpret_cast<QRgb*>(foto.scanLine(y));
        for (int x = 0; x < foto.width(); ++x) linea[x] = qRgb(120 + azar.bounded(60), 90 + azar.bounded(60), 70);
    }
    return foto;
}

void BM_Carnet(benchmark::State& estado, bool con_foto, int cantidad) {
    // The photo is made before the loop and so is not timed. QImage shares its pixels between
    // copies, so the ten cards of a sheet all hold this one picture.
    const DatosCarnet datos{QStringLiteral("Juan Carlos Perez"), QStringLiteral("30123456"), QStringLiteral("mensual"),
                            con_foto ? foto_de_camara() : QImage()};
    const QList<DatosCarnet> carnets(cantidad, datos);
    // Only a count of 1 gets a page per card; any other count is laid out on the A4 sheet.
    const DisposicionCarnets disposicion =
        cantidad == 1 ? DisposicionCarnets::uno_por_pagina : DisposicionCarnets::hoja_a4;
    qint64 bytes = 0;
    for (auto _ : estado) {
        // A new buffer each round, so that every PDF is written from empty and the size noted is
        // that of one document. The counter reports the last round's size.
        QByteArray pdf;
        QBuffer destino(&pdf);
        destino.open(QIODevice::WriteOnly);
        escribir_carnets_pdf(carnets, disposicion, destino);
        bytes = pdf.size();
    }
    estado.counters["bytes_pdf"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_Carnet, un_carnet_con_foto, true, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Carnet, un_carnet_sin_foto, false, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Carnet, hoja_de_diez_con_foto, true, 10)->Unit(benchmark::kMillisecond);

// zint's raster picture, quiet zone included.
QImage raster(int simbologia, const QString& texto, float escala) {
    zint_symbol* simbolo = ZBarcode_Create();
    simbolo->symbology = simbologia;
    // Tells zint that the input is UTF-8, which is what toUtf8() hands it below.
    simbolo->input_mode = UNICODE_MODE;
    simbolo->show_hrt = 0;
    simbolo->scale = escala;
    simbolo->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray datos = texto.toUtf8();
    ZBarcode_Encode_and_Buffer(simbolo, reinterpret_cast<const unsigned char*>(datos.constData()),
                               static_cast<int>(datos.size()), 0);
    // QImage only wraps zint's memory here, so copy() has to run before ZBarcode_Delete frees the
    // bitmap. The line length is passed because zint packs 3 bytes a pixel with no padding, while
    // QImage would otherwise expect lines aligned to 4 bytes.
    QImage imagen = QImage(simbolo->bitmap, simbolo->bitmap_width, simbolo->bitmap_height, 3 * simbolo->bitmap_width,
                           QImage::Format_RGB888)
                        .copy();
    ZBarcode_Delete(simbolo);
    return imagen;
}

// A camera's 640 × 480 frame: grey with noise, the code (or nothing) in the middle.
QImage cuadro_con(const QImage& codigo) {
    QImage cuadro(640, 480, QImage::Format_RGB32);
    QRandomGenerator azar(42);
    for (int y = 0; y < cuadro.height(); ++y) {
        auto* linea = reinterpret_cast<QRgb*>(cuadro.scanLine(y));
        for (int x = 0; x < cuadro.width(); ++x) {
            // Grey levels go from 120 to 159, and the fixed seed makes the noise the same in every
            // frame.
            const int gris = 120 + static_cast<int>(azar.bounded(40));
            linea[x] = qRgb(gris, gris, gris);
        }
    }
    if (!codigo.isNull()) {
        QPainter pintor(&cuadro);
        // A code 200 pixels wide starts at x = 220. One larger than the frame would get a negative
        // offset and lose its edges.
        pintor.drawImage(QPoint((640 - codigo.width()) / 2, (480 - codigo.height()) / 2), codigo);
    }
    return cuadro;
}

void BM_LeerCodigo(benchmark::State& estado, int simbologia, const QString& texto, float escala) {
    // Symbology 0 stands for no code at all, and the frame is then only noise. It is built before
    // the loop, so the time is the reader's alone.
    const QImage cuadro = cuadro_con(simbologia == 0 ? QImage() : raster(simbologia, texto, escala));
    bool leido = false;
    for (auto _ : estado) {
        const std::optional<QString> resultado = leer_codigo(cuadro);
        leido = resultado.has_value() && *resultado == texto;
        benchmark::DoNotOptimize(resultado);
    }
    // Judged on the last round, which reads the same frame as the others. Without a code there is
    // nothing to compare, so the empty frame never counts as a failure.
    if (simbologia != 0 && !leido) estado.SkipWithError("the code was not read");
}
BENCHMARK_CAPTURE(BM_LeerCodigo, qr_640x480, BARCODE_QRCODE, QStringLiteral("30123456"), 4.0f)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LeerCodigo, code128_640x480, BARCODE_CODE128, QStringLiteral("30123456"), 2.0f)
    ->Unit(benchmark::kMillisecond);
// Trimming leaves the final CR LF out of both the drawn code and the text it is compared with.
BENCHMARK_CAPTURE(BM_LeerCodigo, pdf417_dni_640x480, BARCODE_PDF417, tarjeta_actual.trimmed(), 1.5f)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LeerCodigo, sin_codigo_640x480, 0, QString(), 0.0f)->Unit(benchmark::kMillisecond);

// A webcam's frame (NV12, 640 × 480) made a picture, as the door's reader
// does before each read, on the window's thread.
void BM_CuadroDeCamaraAImagen(benchmark::State& estado) {
    // Greyscale has one byte a pixel, so its lines can be copied straight into the brightness
    // plane of an NV12 frame.
    const QImage gris =
        cuadro_con(raster(BARCODE_QRCODE, QStringLiteral("30123456"), 4.0f)).convertToFormat(QImage::Format_Grayscale8);
    // A frame keeps the picture it made: each round gets a new frame, filled
    // as the camera fills it (the copy is part of the time).
    for (auto _ : estado) {
        QVideoFrame cuadro(QVideoFrameFormat(gris.size(), QVideoFrameFormat::Format_NV12));
        cuadro.map(QVideoFrame::WriteOnly);
        // Copied line by line because the frame's lines may be longer than 640 bytes.
        for (int y = 0; y < gris.height(); ++y)
            std::memcpy(cuadro.bits(0) + y * cuadro.bytesPerLine(0), gris.constScanLine(y), 640);
        // NV12's second plane has half the lines, each with 320 pairs of colour bytes, 640 in all.
        // The value 128 means no colour, so the picture stays grey.
        for (int y = 0; y < gris.height() / 2; ++y) std::memset(cuadro.bits(1) + y * cuadro.bytesPerLine(1), 128, 640);
        cuadro.unmap();
        benchmark::DoNotOptimize(cuadro.toImage());
    }
}
BENCHMARK(BM_CuadroDeCamaraAImagen)->Unit(benchmark::kMillisecond);

// A Simbolo drawn as a printer would, `modulo` pixels a module.
QImage dibujado(const Simbolo& simbolo, int modulo) {
    // A linear code's rectangles carry a nominal height of 1, so the bars get a fixed height in
    // pixels instead of a scaled one.
    const int alto_lineal = 60;
    const QSize tamano(qRound(simbolo.tamano.width() * modulo),
                       simbolo.lineal ? alto_lineal : qRound(simbolo.tamano.height() * modulo));
    // Adds 20 white pixels on each side, beyond the quiet zone already in the symbol's size. A
    // linear code of 110 modules at 2 pixels gives a picture 260 wide and 100 high.
    QImage imagen(tamano + QSize(40, 40), QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    for (const QRectF& r : simbolo.oscuros) {
        const qreal alto = simbolo.lineal ? alto_lineal : r.height() * modulo;
        pintor.fillRect(
            QRectF(20 + r.x() * modulo, 20 + (simbolo.lineal ? 0 : r.y() * modulo), r.width() * modulo, alto),
            Qt::black);
    }
    return imagen;
}

// Every DNI length and 500 random DNIs, both codes, both ways: read back?
void comprobar_codificadores() {
    QStringList dnis{QStringLiteral("1"),       QStringLiteral("12"),       QStringLiteral("123"),
                     QStringLiteral("1234567"), QStringLiteral("30123456"), QStringLiteral("123456789"),
                     QStringLiteral("00000000")};
    QRandomGenerator azar(2026);
    // The upper bound is excluded, so these numbers have 7 or 8 digits, and both the odd and the
    // even path of our Code 128 are used.
    for (int i = 0; i < 500; ++i) dnis << QString::number(azar.bounded(1'000'000, 99'999'999));
    int zint_bien = 0;
    int alternativa_bien = 0;
    for (const QString& dni : dnis) {
        // leer_codigo returns an optional, and an empty one never equals a text, so a code that is
        // not found counts as a failure just like one misread.
        const bool zint =
            leer_codigo(dibujado(simbolo_code128(dni), 2)) == dni && leer_codigo(dibujado(simbolo_qr(dni), 4)) == dni;
        const bool alternativa = leer_codigo(dibujado(simbolo_code128_propio(dni), 2)) == dni &&
                                 leer_codigo(dibujado(simbolo_qr_qrencode(dni), 4)) == dni;
        zint_bien += zint ? 1 : 0;
        alternativa_bien += alternativa ? 1 : 0;
        if (!alternativa) std::cout << "qrencode + Code 128 propio no se lee: " << dni.toStdString() << '\n';
    }
    // Seven digits, an odd count, make our encoder change sets after the first one: 7 symbols of
    // 11 modules, a stop of 13 and 20 of quiet zone give 110.
    const Simbolo barras_zint = simbolo_code128(QStringLiteral("1234567"));
    const Simbolo barras_propias = simbolo_code128_propio(QStringLiteral("1234567"));
    std::cout << "Códigos leídos de vuelta (ZXing), Code 128 y QR de " << dnis.size() << " DNI: zint " << zint_bien
              << ", qrencode + Code 128 propio " << alternativa_bien << '\n'
              << "Code 128 de 1234567: zint " << barras_zint.tamano.width() << " módulos, propio "
              << barras_propias.tamano.width() << " módulos (zonas mudas incluidas)\n";
}
}  // namespace

int main(int argc, char** argv) {
    // Has to be set before QGuiApplication is built, which is when Qt picks its platform. A value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is shown only the program's name, so the benchmark's own flags stay in argv for
    // Initialize. QGuiApplication keeps a reference to this variable, which must therefore outlive
    // it.
    int argc_qt = 1;
    QGuiApplication app(argc_qt, argv);
    instalar_fuentes();
    comprobar_codificadores();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
