#pragma once

#include <QByteArray>
#include <QHash>
#include <QSaveFile>
#include <QString>
#include <QStringConverter>
#include <QStringList>

// Semicolon-separated text files as a spreadsheet reads them.
namespace csv {

// A field as written: in double quotes, inner quotes doubled, when it holds ";", a quote or a line
// break; otherwise as it is.
QString field(const QString &text);
// A line: every field followed by ";", then CR LF.
QString line(const QStringList &fields);

// Text into the bytes of one code page. A letter the code page lacks is written as its nearest
// equivalent (ș ț with comma below as ş ţ, other accents dropped); only a character without any
// becomes "?", and the text that held it is kept so that the user can be told.
class Encoder {
public:
    // ENCODING as the settings name it ("windows-1250", "utf-8"); an unknown one is an AppError.
    explicit Encoder(const QString &encoding);
    // TEXT with every letter the code page lacks replaced.
    QString fitted(const QString &text);
    // The bytes of TEXT, whose letters the code page all has (as fitted() leaves them).
    QByteArray bytes(QStringView text);
    // The bytes of a line of FIELDS.
    QByteArray encode(const QStringList &fields);
    // The texts written with a "?", each once, in the order met.
    const QStringList &unencodable() const { return m_unencodable; }

private:
    bool encodable(QStringView text);
    QString substitute(char32_t letter);

    QByteArray m_name;
    QStringEncoder m_encoder;
    QStringDecoder m_decoder;
    // Per UTF-16 unit: 0 not met yet, 1 the code page has it, 2 it lacks it.
    QByteArray m_known;
    QHash<char32_t, QString> m_substitutes;
    QStringList m_unencodable;
};

// One file written whole or not at all: the lines go to a temporary file beside PATH, which takes
// its place on commit. Destroyed without a commit, it leaves nothing behind.
class File {
public:
    // AppError when the file cannot be created.
    File(const QString &path, Encoder &encoder);
    void line(const QStringList &fields);
    // AppError when the file cannot be completed (disk full, a folder or a locked file in its place).
    void commit();
    qint64 bytes() const { return m_bytes; }

private:
    void flush();
    [[noreturn]] void fail(const QString &what) const;

    QSaveFile m_file;
    Encoder &m_encoder;
    QString m_pending; // lines not yet encoded: converted a few pages at a time
    qint64 m_bytes = 0;
};

} // namespace csv
