#pragma once
// While it lives, what the program writes on standard output (its diagnostic
// lines) is kept for the test instead of printed.
#include <QString>
#include <iostream>
#include <sstream>

class SalidaCapturada {
public:
    SalidaCapturada() : anterior_(std::cout.rdbuf(texto_.rdbuf())) {}
    ~SalidaCapturada() { std::cout.rdbuf(anterior_); }
    SalidaCapturada(const SalidaCapturada&) = delete;
    SalidaCapturada& operator=(const SalidaCapturada&) = delete;
    QString texto() const { return QString::fromStdString(texto_.str()); }

private:
    std::ostringstream texto_;
    std::streambuf* anterior_;
};
