#pragma once
// A named pipe that nobody writes to, watched: a reader blocked on it would
// freeze a window for good. If the pipe still holds a reader a few seconds on,
// or when the guard ends, a writer opens and closes it so that the test goes
// on and reports the freeze instead of hanging.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

class TuberiaVigilada {
public:
    explicit TuberiaVigilada(const QString& ruta) : ruta_(QFile::encodeName(ruta)) {
        creada_ = ::mkfifo(ruta_.constData(), 0644) == 0;
        hilo_ = std::thread([this] { vigilar(); });
    }
    ~TuberiaVigilada() {
        fin_ = true;
        hilo_.join();
    }
    TuberiaVigilada(const TuberiaVigilada&) = delete;
    TuberiaVigilada& operator=(const TuberiaVigilada&) = delete;

    bool creada() const { return creada_; }
    // Somebody opened the pipe for reading and waited on it.
    bool hubo_que_destrabar() const { return destrabada_; }

private:
    void vigilar() {
        using namespace std::chrono;
        const auto limite = steady_clock::now() + seconds(5);
        while (!fin_ && steady_clock::now() < limite) std::this_thread::sleep_for(milliseconds(20));
        // From here on (and once more at the end), free any reader.
        do {
            const int escritor = ::open(ruta_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (escritor >= 0) {  // only succeeds while a reader holds the pipe
                destrabada_ = true;
                ::close(escritor);
            }
            std::this_thread::sleep_for(milliseconds(20));
        } while (!fin_);
    }

    QByteArray ruta_;
    bool creada_ = false;
    std::atomic<bool> fin_{false};
    std::atomic<bool> destrabada_{false};
    std::thread hilo_;
};
