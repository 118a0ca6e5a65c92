#pragma once
// The owner of a program's connections and background work, made in main()
// right after the application object (and by each test's fixture) and closed
// before the application object ends. Closing waits for the work in Qt's
// thread pool, whose threads then close their own connections as they end,
// closes this thread's connections and, a program's, refuses new ones from
// then on (until another owner is made: the next test's fixture). Qt SQL's drivers and its list of connections live
// only as long as the application: a connection left to be closed at the process's exit would be closed after them.
//
//   QApplication app(argc, argv);
//   PropietarioDeConexiones conexiones;  // closed first, the application after
class PropietarioDeConexiones {
public:
    enum class Despues {
        rechazar,  // a program's: nothing may open a connection once it is closed
        admitir,   // a test fixture's: the next test, and the test program's own end, may
    };
    explicit PropietarioDeConexiones(Despues despues = Despues::rechazar);
    ~PropietarioDeConexiones();  // cerrar()
    PropietarioDeConexiones(const PropietarioDeConexiones&) = delete;
    PropietarioDeConexiones& operator=(const PropietarioDeConexiones&) = delete;

    // Waits for every job of Qt's thread pool, then closes this thread's
    // connections. Call it from the thread that made the owner, with no
    // operation running on it. A second call does nothing.
    void cerrar();

private:
    Despues despues_;
    bool cerrado_ = false;
};
