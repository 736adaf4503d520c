#pragma once
// The records of the notebook and the stored form of a note's content.
//
// A note's text is one markdown string that also carries its handwriting:
// each drawing stands in the text as a placeholder "<!--drawing:<id>-->", and
// the strokes of all drawings travel in one trailer at the end,
// "\n\n<!--drawing_data:<payload>-->", whose payload is the drawing data
// document in base64url (padded). The same document, not encoded, is the
// note's drawingData:
//
//   {"type":"multi_block","drawings":{"<id>":"<stroke list JSON as a string>", …}}
//
// Readers also take the older forms: a trailer of plain JSON, a bare stroke
// array (the drawing "legacy_drawing"), array values under "drawings",
// drawingData that is no JSON at all, and content written as HTML by an
// earlier editor (formatRawContent).
//
// These readers use nothing but the base layer, so they run under the
// sanitizers with the other readers of outside text.

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A file attached to a note: a web address, or a photo inline as a data URL.
struct NoteAttachment {
    QString id;
    QString name;
    QString url;
    std::optional<QString> fileKey;
    QString type;  // "image", "pdf", "other"; "drawing" is read as an image kind
    std::optional<qint64> size;
    std::optional<QString> mimeType;
    QDateTime createdAt;

    // Lenient: missing values take their defaults ("Attachment", "other", now).
    static NoteAttachment fromJson(const Json& map);
    // "id", "name", "url", ["fileKey"], "type" (normalised), ["size"],
    // ["mimeType"], "createdAt".
    Json toJson() const;
    bool isImage() const;
    // "image" for "image" and "drawing", "pdf" for "pdf", else "other".
    static QString normalisedType(const QString& type);

    bool operator==(const NoteAttachment&) const = default;
};

// One folder of the student's notes as the server counts them.
struct NoteFolderSummary {
    QString name;
    int count = 0;

    static NoteFolderSummary fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const NoteFolderSummary&) const = default;
};

struct StudyNote {
    static constexpr const char* kLocalIdPrefix = "nt_";

    QString id;
    QString title;
    QString content;
    std::optional<QString> plainText;
    std::optional<QString> subject;
    std::optional<QString> examTag;
    std::optional<QString> folder;
    QStringList tags;
    bool isPinned = false;
    bool isArchived = false;
    std::optional<QString> color;
    std::optional<QString> coverImage;
    std::optional<QString> drawingData;
    QList<NoteAttachment> attachments;
    int wordCount = 0;
    int readingTime = 1;
    QDateTime createdAt;
    QDateTime updatedAt;

    StudyNote() = default;
    // The times default to now.
    StudyNote(QString id, QString title, QString content);

    // Reads a server or cache object leniently. Throws json::TypeError when
    // "tags" is neither an array nor null, or "isPinned" / "isArchived" is
    // neither a boolean nor null.
    static StudyNote fromJson(const Json& map);
    // The cache form (see the .cpp for the order of its members).
    Json toJson() const;

    // A copy with the given values in place; none keeps the field.
    StudyNote copyWith(std::optional<QString> drawingData = std::nullopt, std::optional<bool> isArchived = std::nullopt,
                       std::optional<bool> isPinned = std::nullopt,
                       std::optional<QDateTime> updatedAt = std::nullopt) const;

    // The folder trimmed, "Uncategorized" when blank.
    QString displayFolder() const;
    // The subject trimmed, empty when blank.
    QString displaySubject() const;
    // A one-line preview without markdown markers and drawings.
    QString snippet() const;

    // Whether the id is none yet on the server (empty or local).
    static bool isLocalId(const QString& id);

    // The drawing data document in the first trailer of `content`; none when
    // there is none or it cannot be decoded (one debug line then).
    static std::optional<QString> extractDrawingDataFromContent(const QString& content);
    // The text with every trailer removed; content written as HTML by an
    // earlier editor becomes markdown. Markdown is left as typed.
    static QString formatRawContent(const QString& text);

    bool operator==(const StudyNote&) const = default;
};

namespace notecontent {

inline constexpr const char* kLegacyDrawingId = "legacy_drawing";

// "<!--drawing:<id>-->"
QString placeholder(const QString& drawingId);

// A drawing placeholder found in a text: where it stands and its id (as
// written, untrimmed). Found by one scan; a placeholder ends at the first
// ">" after its start, which must close "-->".
struct PlaceholderMatch {
    qsizetype start = 0;
    qsizetype end = 0;
    QString id;
};
QList<PlaceholderMatch> placeholders(const QString& text);
// The text without drawing placeholders, or without trailers.
QString withoutPlaceholders(const QString& text);
QString withoutTrailers(const QString& text);
// The drawing data document of `drawings` (id -> stroke list text, in order):
// compact JSON, "type" before "drawings".
QString drawingDocument(const QList<QPair<QString, QString>>& drawings);
// "\n\n<!--drawing_data:" + base64url(UTF-8 of `document`, padded) + "-->".
QString trailer(const QString& document);
// The stored content: `body`, and the trailer of `document` when given.
QString content(const QString& body, const std::optional<QString>& document);

// The drawings a document (or drawingData) names, in its order: an object's
// "drawings" members (array values encoded back to text), a bare array as
// "legacy_drawing", and text that is no JSON whole as "legacy_drawing".
QList<QPair<QString, QString>> drawingsOf(const QString& document);

// Reads an ISO-8601 text: a time with a zone stays UTC, one without is
// local; none when it does not parse.
std::optional<QDateTime> parseTime(const QString& text);
// The cache's text of a time: "…Z" for UTC, no offset for local time.
QString timeText(const QDateTime& time);

}  // namespace notecontent
