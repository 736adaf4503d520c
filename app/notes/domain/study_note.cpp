/*
 * Turns JSON records into notes, attachments and folder summaries and back, and reads and writes
 * the drawing comments embedded in a note's content. Reading is mostly lenient, with defaults for
 * absent members, but a flag or tag list of the wrong type rejects the whole note. Drawings appear
 * in content in two ways: a placeholder marks where one stands, and a trailer carries the encoded
 * drawing document. A note takes its drawing data from its own member first and from the trailer
 * otherwise. Display text passes through formatRawContent, which drops trailers and converts the
 * earlier editor's HTML.
 */
#include "notes/domain/study_note.h"

#include "base/clock.h"
#include "base/iso_time.h"
#include "base/log.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <limits>

namespace {

// Neither opening is the start of the other, as they differ right after "drawing", so a search for
// placeholders does not hit a trailer.
const QString kTrailerStart = QStringLiteral("<!--drawing_data:");
const QString kPlaceholderStart = QStringLiteral("<!--drawing:");
const QString kCommentEnd = QStringLiteral("-->");

// Positions in the searched text. The comment runs from start up to but not including end, and its
// inner text from inner to end - 3.
struct CommentSpan {
    qsizetype start;
    qsizetype end;    // after the closing "-->"
    qsizetype inner;  // where the text between the opening and "-->" starts
};

// Every "<opening>…-->" in `text` whose text between holds no ">" and is at
// least `minInner` long: the pattern "<opening>[^>]{minInner,}-->", found
// in one pass (a regular expression would go back over long runs without
// ">" once per opening, which a hostile text can make take hours).
QList<CommentSpan> commentSpans(const QString& text, const QString& opening, qsizetype minInner) {
    QList<CommentSpan> out;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(opening, from);
        if (start < 0) break;
        const qsizetype inner = start + opening.size();
        const qsizetype gt = text.indexOf(QLatin1Char('>'), inner);
        if (gt < 0) break;  // no later opening can close either
        // The two dashes must lie wholly after the required inner text. For an opening of 12
        // characters at 0 and minInner 1, one inner character puts ">" at 15, and 13 >= 13 holds.
        // With nothing inside, ">" is at 14, and 12 >= 13 fails.
        if (gt - 2 >= inner + minInner && text.at(gt - 1) == QLatin1Char('-') && text.at(gt - 2) == QLatin1Char('-')) {
            out.append({start, gt + 1, inner});
            from = gt + 1;
        } else {
            from = start + 1;
        }
    }
    return out;
}

// Copies the text between the spans, so they must be in rising order and must not overlap, as
// commentSpans returns them. A span from 2 to 18 in a text of 20 characters leaves the first two
// and the last two.
QString withoutSpans(const QString& text, const QList<CommentSpan>& spans) {
    if (spans.isEmpty()) return text;
    QString out;
    out.reserve(text.size());
    qsizetype cursor = 0;
    for (const auto& span : spans) {
        out += QStringView(text).mid(cursor, span.start - cursor);
        cursor = span.end;
    }
    out += QStringView(text).mid(cursor);
    return out;
}

QDateTime nowLocal() { return Clock::current().now(); }

// The text form of a member; none when absent or null.
std::optional<QString> textMember(const Json& map, std::string_view key) {
    const Json* v = json::member(map, key);
    if (!v) return std::nullopt;
    return json::toText(*v);
}

// A whole number as a record reads it: an integer as it is, numeric text
// parsed (surrounding blanks allowed); a fraction, other text, or a number
// beyond an int gives none.
std::optional<qint64> wholeOf(const Json& v) {
    if (v.is_number_integer() || v.is_number_unsigned()) {
        // An unsigned value above the qint64 maximum has no signed form, so it gives none instead
        // of coming out negative.
        if (v.is_number_unsigned() && v.get<quint64>() > static_cast<quint64>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return v.get<qint64>();
    }
    // A number written as 3.0 is a float as well and gives none, although its value is whole.
    if (v.is_number_float()) return std::nullopt;
    bool ok = false;
    // The whole trimmed text must be a number: " 42 " gives 42, while "42 words" and an empty text
    // give none.
    const qint64 n = json::toText(v).trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return n;
}

// A value can be a valid qint64 and still not fit: 3000000000 is above the int maximum, so the
// fallback is returned rather than a cut-off number.
int intMember(const Json& map, std::string_view key, int fallback) {
    const Json* v = json::member(map, key);
    if (!v) return fallback;
    const auto n = wholeOf(*v);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(*n);
}

// An absent or unreadable time becomes the present moment. Such a record therefore gets a new time
// on each reading until it is stored with one.
QDateTime timeMember(const Json& map, std::string_view key) {
    const Json* v = json::member(map, key);
    if (!v) return nowLocal();
    return notecontent::parseTime(json::toText(*v)).value_or(nowLocal());
}

// Stricter than intMember: absent means false, but text or a number throws. The exception leaves
// StudyNote::fromJson, and a caller such as NotesService::getCached then skips the record.
bool flagMember(const Json& map, std::string_view key) {
    const Json* v = json::member(map, key);
    if (!v) return false;
    if (!v->is_boolean()) throw json::TypeError(std::string(key) + " is not a boolean");
    return v->get<bool>();
}

bool isBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

// Base64 of either alphabet, white space anywhere and padding optional,
// decoded as strict UTF-8.
QString decodeTrailerPayload(const QString& payload) {
    QByteArray compact;
    compact.reserve(payload.size());
    for (const QChar c : payload) {
        if (c.isSpace()) continue;
        // Checked before the cast, which would cut a wider character down to one byte and could
        // turn it into a valid base64 letter.
        if (c.unicode() > 0x7f) throw std::runtime_error("the payload is not base64");
        char ch = static_cast<char>(c.unicode());
        // Both alphabets are brought to the URL-safe one, so a single decoding option serves
        // either, even mixed within one payload.
        if (ch == '+') ch = '-';
        else if (ch == '/') ch = '_';
        compact.append(ch);
    }
    while (compact.size() % 4 != 0) compact.append('=');
    // The padding was filled up to a multiple of four above: "e30" becomes "e30=" and decodes to
    // "{}". The abort option makes a foreign character an error, where Qt would otherwise skip it.
    const auto decoded = QByteArray::fromBase64Encoding(
        compact, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw std::runtime_error("the payload is not base64");
    // Stateless makes a character cut off at the end of the data an error; otherwise the decoder
    // would keep its bytes for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when the result is converted to QString, so the type must be spelled out
    // here. With auto, hasError would be asked before anything was decoded.
    QString text = utf8.decode(*decoded);
    if (utf8.hasError()) throw std::runtime_error("the payload is not UTF-8");
    return text;
}

// Whether the text opens with a tag (an element or a comment), as content
// saved by the earlier HTML editor does.
bool startsWithTag(const QString& text) {
    // The "<" must be followed by a letter, "!" or "/", so text that opens with "<3" or "< 5" is
    // not taken for a tag.
    static const QRegularExpression opening(QStringLiteral(R"(^\s*<[A-Za-z!/])"));
    return opening.match(text).hasMatch();
}

// Looks for the tags exactly as written here, in lower case and without attributes. A text whose
// only tags carry attributes holds no marker and is left unconverted.
bool holdsHtmlMarker(const QString& text) {
    for (const char* marker : {"<p>", "<div>", "<strong>", "<h1>", "<h2>"}) {
        if (text.contains(QLatin1String(marker))) return true;
    }
    return false;
}

QString decodeEntities(QString text) {
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&nbsp;", " "},   {"&amp;", "&"},     {"&lt;", "<"},   {"&gt;", ">"},   {"&quot;", "\""}, {"&#39;", "'"},
        {"&Delta;", "Δ"}, {"&eta;", "η"}, {"&mu;", "μ"}, {"&pi;", "π"}, {"&theta;", "θ"},
    };
    // Each entry is replaced throughout the text before the next one is tried; entities outside
    // the table stay as written.
    for (const auto& [entity, replacement] : kEntities) {
        text.replace(QLatin1String(entity), QString::fromUtf8(replacement));
    }
    return text;
}

// The earlier editor's HTML as markdown: headings, bold, italics, list items,
// quotes, line breaks and paragraphs; every other tag but comments goes (so
// drawing placeholders stay), then the entities are decoded.
QString htmlToMarkdown(QString text) {
    struct Rule {
        QRegularExpression pattern;
        QString replacement;
    };
    // The rules run in this order, and the last one removes whatever tags are left, so a new rule
    // has to stand before it. The pattern for "<b" asks for a blank or ">" next, which keeps
    // "<br>" and "<blockquote>" from being read as bold.
    static const Rule kRules[] = {
        {QRegularExpression(QStringLiteral("<h1[^>]*>")), QStringLiteral("# ")},
        {QRegularExpression(QStringLiteral("</h1>")), QStringLiteral("\n\n")},
        {QRegularExpression(QStringLiteral("<h2[^>]*>")), QStringLiteral("## ")},
        {QRegularExpression(QStringLiteral("</h2>")), QStringLiteral("\n\n")},
        {QRegularExpression(QStringLiteral("<h3[^>]*>")), QStringLiteral("### ")},
        {QRegularExpression(QStringLiteral("</h3>")), QStringLiteral("\n\n")},
        {QRegularExpression(QStringLiteral(R"(<strong[^>]*>|<b(?:\s[^>]*)?>)")), QStringLiteral("**")},
        {QRegularExpression(QStringLiteral("</strong>|</b>")), QStringLiteral("**")},
        {QRegularExpression(QStringLiteral("<em[^>]*>|<i[^>]*>")), QStringLiteral("*")},
        {QRegularExpression(QStringLiteral("</em>|</i>")), QStringLiteral("*")},
        {QRegularExpression(QStringLiteral("<li[^>]*>")), QStringLiteral("- ")},
        {QRegularExpression(QStringLiteral("</li>")), QStringLiteral("\n")},
        {QRegularExpression(QStringLiteral("<blockquote[^>]*>")), QStringLiteral("> ")},
        {QRegularExpression(QStringLiteral("</blockquote>")), QStringLiteral("\n\n")},
        {QRegularExpression(QStringLiteral(R"(<br\s*/?>)")), QStringLiteral("\n")},
        {QRegularExpression(QStringLiteral("<p[^>]*>")), QString()},
        {QRegularExpression(QStringLiteral("</p>")), QStringLiteral("\n\n")},
        {QRegularExpression(QStringLiteral("<(?!/?!--)[^>]*>")), QString()},
    };
    // Every rule ends its match with ">": what follows the last ">" holds no
    // tag, and leaving it out keeps a run of unclosed "<" from being walked
    // once per "<".
    const qsizetype lastGt = text.lastIndexOf(QLatin1Char('>'));
    // For "a > b <c" the tail is " b <c", which no rule touches. Without any ">" the position is
    // -1, so the whole text becomes the tail and only its entities are decoded.
    QString tail = text.mid(lastGt + 1);
    text.truncate(lastGt + 1);
    for (const Rule& rule : kRules) text.replace(rule.pattern, rule.replacement);
    return decodeEntities(text + tail);
}

}  // namespace

// ---------------------------------------------------------------------------
// NoteAttachment

NoteAttachment NoteAttachment::fromJson(const Json& map) {
    NoteAttachment a;
    a.id = textMember(map, "id").value_or(QString());
    a.name = textMember(map, "name").value_or(QStringLiteral("Attachment"));
    a.url = textMember(map, "url").value_or(QString());
    a.fileKey = textMember(map, "fileKey");
    // The type is kept as it was received; it is narrowed to the three known values only when the
    // attachment is written.
    a.type = textMember(map, "type").value_or(QStringLiteral("other"));
    // A size that is no whole number stays unset instead of becoming 0, and toJson then leaves the
    // member out.
    if (const Json* size = json::member(map, "size")) a.size = wholeOf(*size);
    a.mimeType = textMember(map, "mimeType");
    a.createdAt = timeMember(map, "createdAt");
    return a;
}

// A drawing is written as "image", and an unknown type as "other". After one round through toJson
// and fromJson the type "drawing" no longer appears, but isImage still has to accept it for
// records read as they came.
QString NoteAttachment::normalisedType(const QString& type) {
    if (type == QLatin1String("image") || type == QLatin1String("drawing")) return QStringLiteral("image");
    if (type == QLatin1String("pdf")) return QStringLiteral("pdf");
    return QStringLiteral("other");
}

Json NoteAttachment::toJson() const {
    Json out = Json::object();
    out["id"] = json::ss(id);
    out["name"] = json::ss(name);
    out["url"] = json::ss(url);
    if (fileKey) out["fileKey"] = json::ss(*fileKey);
    out["type"] = json::ss(normalisedType(type));
    if (size) out["size"] = *size;
    if (mimeType) out["mimeType"] = json::ss(*mimeType);
    out["createdAt"] = json::ss(notecontent::timeText(createdAt));
    return out;
}

bool NoteAttachment::isImage() const { return type == QLatin1String("image") || type == QLatin1String("drawing"); }

// ---------------------------------------------------------------------------
// NoteFolderSummary

NoteFolderSummary NoteFolderSummary::fromJson(const Json& map) {
    NoteFolderSummary f;
    // The same label that displayFolder gives a note without a folder, so the two match on screen.
    f.name = textMember(map, "name").value_or(QStringLiteral("Uncategorized"));
    f.count = intMember(map, "count", 0);
    return f;
}

Json NoteFolderSummary::toJson() const { return Json{{"name", json::ss(name)}, {"count", count}}; }

// ---------------------------------------------------------------------------
// StudyNote

StudyNote::StudyNote(QString id_, QString title_, QString content_)
    : id(std::move(id_)), title(std::move(title_)), content(std::move(content_)), createdAt(nowLocal()),
      updatedAt(createdAt) {}

// Throws when tags is not a list or a flag is not a boolean, so callers reading many records need
// to catch per record to keep the others. An absent id gives an empty one, which isLocalId counts
// as local.
StudyNote StudyNote::fromJson(const Json& map) {
    StudyNote n;
    n.id = textMember(map, "id").value_or(QString());
    n.title = textMember(map, "title").value_or(QString());
    n.content = textMember(map, "content").value_or(QString());
    n.plainText = textMember(map, "plainText");
    n.subject = textMember(map, "subject");
    n.examTag = textMember(map, "examTag");
    n.folder = textMember(map, "folder");
    n.color = textMember(map, "color");
    n.coverImage = textMember(map, "coverImage");
    if (const Json* tags = json::member(map, "tags")) {
        if (!tags->is_array()) throw json::TypeError("tags is not a list");
        for (const Json& tag : *tags) n.tags << json::toText(tag);
    }
    n.isPinned = flagMember(map, "isPinned");
    n.isArchived = flagMember(map, "isArchived");
    n.wordCount = intMember(map, "wordCount", 0);
    n.readingTime = intMember(map, "readingTime", 1);
    n.createdAt = timeMember(map, "createdAt");
    n.updatedAt = timeMember(map, "updatedAt");
    // Unlike tags, attachments of the wrong type are ignored, and so are entries that are not
    // objects; the note is still read.
    if (const Json* attachments = json::member(map, "attachments"); attachments && attachments->is_array()) {
        for (const Json& a : *attachments) {
            if (a.is_object()) n.attachments << NoteAttachment::fromJson(a);
        }
    }
    const auto drawingData = textMember(map, "drawingData");
    // Blank drawing data counts as absent, and the trailer in the content is tried instead. The
    // content itself keeps its trailer.
    n.drawingData = !isBlank(drawingData) ? drawingData : extractDrawingDataFromContent(n.content);
    return n;
}

Json StudyNote::toJson() const {
    // Subject, folder and color are written as null when unset, while other optional members are
    // left out. Reading treats both forms as none.
    const auto orNull = [](const std::optional<QString>& v) { return v ? Json(json::ss(*v)) : Json(); };
    Json out = Json::object();
    out["id"] = json::ss(id);
    out["title"] = json::ss(title);
    out["content"] = json::ss(content);
    if (plainText) out["plainText"] = json::ss(*plainText);
    out["subject"] = orNull(subject);
    if (examTag) out["examTag"] = json::ss(*examTag);
    out["folder"] = orNull(folder);
    out["tags"] = json::of(tags);
    out["isPinned"] = isPinned;
    out["isArchived"] = isArchived;
    out["color"] = orNull(color);
    if (coverImage) out["coverImage"] = json::ss(*coverImage);
    // Data that fromJson took from a trailer is written here as a member of its own, so the next
    // reading finds it without decoding the content.
    if (drawingData) out["drawingData"] = json::ss(*drawingData);
    Json list = Json::array();
    for (const auto& a : attachments) list.push_back(a.toJson());
    out["attachments"] = std::move(list);
    out["wordCount"] = wordCount;
    out["readingTime"] = readingTime;
    out["createdAt"] = json::ss(notecontent::timeText(createdAt));
    out["updatedAt"] = json::ss(notecontent::timeText(updatedAt));
    return out;
}

// An absent argument leaves the member as it is, so this cannot be used to clear the drawing data.
StudyNote StudyNote::copyWith(std::optional<QString> drawingData_, std::optional<bool> isArchived_,
                              std::optional<bool> isPinned_, std::optional<QDateTime> updatedAt_) const {
    StudyNote copy = *this;
    if (drawingData_) copy.drawingData = std::move(drawingData_);
    if (isArchived_) copy.isArchived = *isArchived_;
    if (isPinned_) copy.isPinned = *isPinned_;
    if (updatedAt_) copy.updatedAt = *updatedAt_;
    return copy;
}

QString StudyNote::displayFolder() const {
    return isBlank(folder) ? QStringLiteral("Uncategorized") : folder->trimmed();
}

QString StudyNote::displaySubject() const { return isBlank(subject) ? QString() : subject->trimmed(); }

QString StudyNote::snippet() const {
    static const QRegularExpression markers(QStringLiteral(R"([#*`_~>\-\[\]])"));
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
    QString text = formatRawContent(!isBlank(plainText) ? *plainText : content);
    // Placeholders must go before the marker characters: "-" and ">" are among those, and with the
    // closing of the comment stripped the placeholder would no longer be recognised and its id
    // would show in the snippet.
    text = notecontent::withoutPlaceholders(text);
    text.remove(markers);
    // Line breaks become single blanks as well: "## To do" followed by a line "- milk" ends up as
    // "To do milk".
    text.replace(blanks, QStringLiteral(" "));
    return text.trimmed();
}

// An empty id counts as local because the server has not named such a note. NotesService::save
// relies on this to create a note when the request has no id.
bool StudyNote::isLocalId(const QString& id) {
    return id.isEmpty() || id.startsWith(QLatin1String(kLocalIdPrefix));
}

std::optional<QString> StudyNote::extractDrawingDataFromContent(const QString& content) {
    if (content.isEmpty()) return std::nullopt;
    // The first trailer counts; its payload ends at the first "-->" after it.
    const qsizetype start = content.indexOf(kTrailerStart);
    if (start < 0) return std::nullopt;
    const qsizetype from = start + kTrailerStart.size();
    const qsizetype end = content.indexOf(kCommentEnd, from);
    if (end < 0) return std::nullopt;
    const QString payload = content.mid(from, end - from).trimmed();
    if (payload.isEmpty()) return std::nullopt;
    // Some trailers hold plain JSON. Neither "{" nor "[" belongs to a base64 alphabet, so the
    // first character is enough to tell the two forms apart.
    if (payload.startsWith(QLatin1Char('{')) || payload.startsWith(QLatin1Char('['))) return payload;
    try {
        return decodeTrailerPayload(payload);
    } catch (const std::exception& e) {
        // A damaged trailer costs the note its drawings but not its text, since fromJson goes on
        // with no drawing data.
        vlog::debug(QStringLiteral("Extract drawing data error"), e);
        return std::nullopt;
    }
}

QString StudyNote::formatRawContent(const QString& text) {
    if (text.isEmpty()) return QString();
    // Trailers are removed before the test for an opening tag, because that test accepts comments
    // and a text starting with a trailer would pass it.
    QString out = notecontent::withoutTrailers(text);
    // Only the earlier editor's HTML is converted: it opens with a tag and
    // holds one of its block or bold tags as written. Markdown keeps its
    // entities and angle brackets.
    if (!startsWithTag(out) || !holdsHtmlMarker(out)) return out.trimmed();
    return htmlToMarkdown(out).trimmed();
}

// ---------------------------------------------------------------------------

namespace notecontent {

// The id must not be empty or hold ">", or placeholders() will not find the comment again.
QString placeholder(const QString& drawingId) { return kPlaceholderStart + drawingId + kCommentEnd; }

QList<PlaceholderMatch> placeholders(const QString& text) {
    QList<PlaceholderMatch> out;
    // At least one inner character is required, so a placeholder without an id is neither listed
    // here nor removed by withoutPlaceholders.
    for (const auto& span : commentSpans(text, kPlaceholderStart, 1))
        out.append({span.start, span.end, text.mid(span.inner, span.end - 3 - span.inner)});
    return out;
}

QString withoutPlaceholders(const QString& text) { return withoutSpans(text, commentSpans(text, kPlaceholderStart, 1)); }

// The minimum of 0 lets an empty trailer be removed too, although there is no drawing to read from
// it.
QString withoutTrailers(const QString& text) { return withoutSpans(text, commentSpans(text, kTrailerStart, 0)); }

QString drawingDocument(const QList<QPair<QString, QString>>& drawings) {
    Json map = Json::object();
    // The strokes go in as a JSON string, not as nested JSON, and drawingsOf hands that text back.
    // If an id comes twice, the later strokes win.
    for (const auto& [id, strokes] : drawings) map[json::ss(id)] = json::ss(strokes);
    Json doc = Json::object();
    doc["type"] = "multi_block";
    doc["drawings"] = std::move(map);
    return json::dump(doc);
}

// Base64 has no ">", so the document cannot close the comment early, whatever text it holds. The
// document "{}" is carried as "e30=".
QString trailer(const QString& document) {
    const QByteArray encoded = document.toUtf8().toBase64(QByteArray::Base64UrlEncoding);
    return QStringLiteral("\n\n") + kTrailerStart + QString::fromLatin1(encoded) + kCommentEnd;
}

// Does not look for a trailer already in the body. As extractDrawingDataFromContent reads the
// first one, the body has to come without any, or the old drawings would be read back.
QString content(const QString& body, const std::optional<QString>& document) {
    return document ? body + trailer(*document) : body;
}

// Accepts several forms. Text that is not JSON, or a JSON list, is one drawing under
// kLegacyDrawingId; an object gives one entry for each member of "drawings". Blank text, an object
// without that member and other JSON values give an empty list.
QList<QPair<QString, QString>> drawingsOf(const QString& document) {
    QList<QPair<QString, QString>> out;
    if (document.trimmed().isEmpty()) return out;
    const auto parsed = json::parse(document);
    if (!parsed) {
        out.append({QString::fromLatin1(kLegacyDrawingId), document});
        return out;
    }
    if (parsed->is_array()) {
        out.append({QString::fromLatin1(kLegacyDrawingId), document});
    } else if (parsed->is_object()) {
        const Json* drawings = json::member(*parsed, "drawings");
        if (!drawings || !drawings->is_object()) return out;
        for (auto it = drawings->begin(); it != drawings->end(); ++it) {
            const QString key = json::qs(it.key());
            // A drawing stored as nested JSON instead of a string is written back to text, so
            // callers get text in both cases.
            const QString value = it->is_string() ? json::qs(it->get<std::string>()) : json::dump(*it);
            // A repeated key (possible only in hand-made JSON) keeps its first place.
            bool replaced = false;
            for (auto& entry : out) {
                if (entry.first == key) {
                    entry.second = value;
                    replaced = true;
                }
            }
            if (!replaced) out.append({key, value});
        }
    }
    return out;
}

std::optional<QDateTime> parseTime(const QString& text) {
    const QString t = text.trimmed();
    auto parsed = isodate::parse(t);
    if (!parsed) return std::nullopt;
    // Matches "Z" in either case and offsets written as +02, +0200 or +02:00, at the end of the
    // text only.
    static const QRegularExpression zone(QStringLiteral(R"((?:[Zz]|[+-]\d\d(?::?\d\d)?)$)"));
    // A time with a zone is an instant: kept in UTC; the views show it in local time.
    if (t.size() > 10 && zone.match(t).hasMatch()) return parsed->toUTC();
    return parsed;
}

QString timeText(const QDateTime& time) {
    // Qt ends a UTC time in this format with "Z", so parseTime reads it back as the same instant.
    // Other times are written as local text.
    if (time.timeSpec() == Qt::UTC) return time.toString(Qt::ISODateWithMs);
    return isodate::toLocalText(time);
}

}  // namespace notecontent
