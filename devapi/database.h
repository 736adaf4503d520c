#pragma once
// A thin layer over the SQLite C API: prepared statements with bound values
// (outside input never becomes SQL text) and one transaction helper.

#include <QByteArray>
#include <QString>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    Statement& bind(int index, const QString& value);
    Statement& bind(int index, const QByteArray& value);
    Statement& bind(int index, const char* value) { return bind(index, QString::fromUtf8(value)); }
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, int value) { return bind(index, static_cast<qint64>(value)); }
    Statement& bind(int index, bool value) { return bind(index, static_cast<qint64>(value ? 1 : 0)); }
    Statement& bind(int index, std::nullptr_t);

    // Advances to the next row; false when there is none (the statement is done).
    bool next();
    // Runs a statement that returns no rows.
    void exec();

    QString text(int column) const;
    QByteArray blob(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating when needed) the database file and applies the schema.
    void open(const QString& path);
    void close();

    void exec(const char* sql);
    Statement prepare(const char* sql);

    // Prepares `sql` and binds `args` to its parameters ?1, ?2, …
    template <typename... Args>
    Statement query(const char* sql, const Args&... args) {
        Statement st = prepare(sql);
        int i = 1;
        (st.bind(i++, args), ...);
        return st;
    }
    template <typename... Args>
    void run(const char* sql, const Args&... args) {
        query(sql, args...).exec();
    }
    // Rows changed by the last statement.
    int changes() const;

    // BEGIN … COMMIT; rolled back when destroyed without commit().
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        void commit();

    private:
        Database& m_db;
        bool m_done = false;
    };

private:
    sqlite3* m_db = nullptr;
};
