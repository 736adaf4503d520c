/*
 * Keeps the state behind a chain of dependent drop-downs (exam, subject, sub-subject, topics) and
 * turns it into a validated result. Each handler first clears the levels below the choice and
 * emits changed(), then waits for SyllabusService and emits again with the reply. Three generation
 * counters, one each for exam, subject and topics, tell a current reply from a late one. The entry
 * builders and create() only read this state, so they may be called at any moment, also while a
 * fetch is running.
 */
#include "exams/domain/add_subject_cascade.h"

#include "exams/domain/syllabus_page.h"
#include "exams/domain/syllabus_service.h"

#include <QPointer>
#include <QSet>

namespace {

// A missing key reads as an empty string, so an entry without an id or name does not stop the list
// from being built.
QString textOf(const Json& entry, std::string_view key) {
    const Json* v = json::member(entry, key);
    return v ? json::toText(*v) : QString();
}

// Only a JSON true counts; a number or a text "true" means no children. The type test must come
// first, as get<bool>() throws on other types.
bool hasChildren(const Json& subject) {
    const Json* v = json::member(subject, "hasChildren");
    return v && v->is_boolean() && v->get<bool>();
}

// Lower-cased so that the entry lists can drop the student's own names that differ from a
// catalogue name only in case.
QSet<QString> lowerNames(const QList<Json>& entries) {
    QSet<QString> out;
    for (const Json& e : entries) out.insert(textOf(e, "name").toLower());
    return out;
}

}  // namespace

// Starts with the built-in exams, so the catalogue list is never empty; loadCatalogue() relies on
// that when it takes the first entry.
AddSubjectCascade::AddSubjectCascade(const QString& screenExam, QObject* parent)
    : QObject(parent), m_catalogueExams(builtInExams()) {
    const bool all = screenExam == QLatin1String(syllabuspage::kAllExams) || screenExam == QLatin1String("All");
    m_openingExam = all ? QStringLiteral("JEE/NEET") : screenExam;
    m_examName = m_openingExam;
}

QList<Json> AddSubjectCascade::builtInExams() {
    return {
        Json{{"id", "jee-neet"}, {"name", "JEE/NEET"}}, Json{{"id", "upsc"}, {"name", "UPSC CSE"}},
        Json{{"id", "ssc-cgl"}, {"name", "SSC CGL"}},   Json{{"id", "banking"}, {"name", "Banking / IBPS"}},
        Json{{"id", "gate"}, {"name", "GATE"}},         Json{{"id", "cat"}, {"name", "CAT"}},
    };
}

// An own exam carries its name in its value, because it has no catalogue id. "State PSC" becomes
// the value "__user__State PSC" with the label "State PSC (my exam)", while an own "gate" is left
// out when the catalogue has "GATE".
QList<AddSubjectCascade::Entry> AddSubjectCascade::examEntries() const {
    QList<Entry> out;
    for (const Json& e : m_catalogueExams) out.append({textOf(e, "id"), textOf(e, "name")});
    const QSet<QString> catalogue = lowerNames(m_catalogueExams);
    for (const QString& name : m_customExams) {
        if (!catalogue.contains(name.toLower()))
            out.append({QString::fromLatin1(kOwnExamPrefix) + name, name + QStringLiteral(" (my exam)")});
    }
    out.append({QString::fromLatin1(kNewExam), QStringLiteral("+ New custom exam"), Entry::Look::New});
    return out;
}

QList<AddSubjectCascade::Entry> AddSubjectCascade::subjectEntries() const {
    QList<Entry> out{{QString(), QStringLiteral("-- Select a subject --"), Entry::Look::Muted}};
    for (const Json& s : m_masterSubjects) {
        // The arrow for subjects with children goes into the label only. The value stays the bare
        // name, which onSubjectChanged() looks up again.
        const QString name = textOf(s, "name");
        out.append({name, hasChildren(s) ? name + QStringLiteral(" \u203A") : name});
    }
    const QSet<QString> master = lowerNames(m_masterSubjects);
    for (const QString& name : m_customSubjects) {
        if (!master.contains(name.toLower())) out.append({name, name + QStringLiteral(" (my subject)")});
    }
    out.append({QString::fromLatin1(kNewEntry), QStringLiteral("+ New custom subject"), Entry::Look::New});
    return out;
}

QList<AddSubjectCascade::Entry> AddSubjectCascade::subSubjectEntries() const {
    QList<Entry> out{{QString(), QStringLiteral("-- Select a sub-subject --"), Entry::Look::Muted}};
    for (const Json& s : m_masterSubSubjects) out.append({textOf(s, "name"), textOf(s, "name")});
    out.append({QString::fromLatin1(kNewEntry), QStringLiteral("+ New custom sub-subject"), Entry::Look::New});
    return out;
}

// Decides by the id alone, so it is meaningful only after m_examId has been set. The handlers use
// it to skip catalogue fetches for exams the catalogue doesn't know.
bool AddSubjectCascade::isCatalogueExam() const {
    return m_examId != QLatin1String(kNewExam) && !m_examId.startsWith(QLatin1String(kOwnExamPrefix));
}

bool AddSubjectCascade::showsNewExamField() const { return m_examId == QLatin1String(kNewExam); }

bool AddSubjectCascade::showsNewSubjectField() const {
    // A new exam has no subject list to pick from, so the text field shows at once, without the
    // "new" entry being chosen.
    return m_subject == QLatin1String(kNewEntry) || (m_masterSubjects.isEmpty() && m_examId == QLatin1String(kNewExam));
}

bool AddSubjectCascade::showsNewSubSubjectField() const { return m_subSubject == QLatin1String(kNewEntry); }

void AddSubjectCascade::setTopics(const QString& text) { m_topics = text; }

// Counts with the same topicLines() that create() uses, so the number shown equals the number of
// topics created.
int AddSubjectCascade::topicCount() const { return static_cast<int>(syllabuspage::topicLines(m_topics).size()); }

// Matches the exact name. Null means a subject of the student's own or an unknown one. The pointer
// leads into m_masterSubjects and must not be kept across a wait, since another choice may replace
// the list.
const Json* AddSubjectCascade::masterSubjectNamed(const QString& name) const {
    for (const Json& s : m_masterSubjects) {
        if (textOf(s, "name") == name) return &s;
    }
    return nullptr;
}

QCoro::Task<void> AddSubjectCascade::loadCatalogue() {
    if (m_catalogueRequested) co_return;
    // Set before the first wait, so a second call made while the replies are pending also returns
    // at once.
    m_catalogueRequested = true;
    // The object may be destroyed while a fetch is pending. Each wait is therefore followed by a
    // check of this pointer before a member is touched.
    QPointer<AddSubjectCascade> self(this);
    auto& service = SyllabusService::instance();
    const QList<Json> master = co_await service.fetchMasterExams();
    if (!self) co_return;
    const QStringList custom = co_await service.fetchCustomExams();
    if (!self) co_return;
    // An empty reply keeps the built-in exams.
    if (!master.isEmpty()) m_catalogueExams = master;
    m_customExams = custom;
    // Falls back to the first exam when the opening one is not in the catalogue.
    const Json* chosen = &m_catalogueExams.first();
    for (const Json& e : m_catalogueExams) {
        if (textOf(e, "name").toLower() == m_openingExam.toLower()) {
            chosen = &e;
            break;
        }
    }
    // Copied out of the list before the wait, as the pointer would not survive a change of the
    // list.
    const QString id = textOf(*chosen, "id");
    const QString name = textOf(*chosen, "name");
    co_await onExamChanged(id, name);
}

QCoro::Task<void> AddSubjectCascade::chooseExam(QString value) {
    if (value == QLatin1String(kNewExam)) {
        co_await onExamChanged(value, QString());
    } else if (value.startsWith(QLatin1String(kOwnExamPrefix))) {
        // Cuts off the eight characters of the prefix: "__user__State PSC" gives "State PSC".
        co_await onExamChanged(value, value.mid(int(qstrlen(kOwnExamPrefix))));
    } else {
        QString name;
        for (const Json& e : m_catalogueExams) {
            if (textOf(e, "id") == value) {
                name = textOf(e, "name");
                break;
            }
        }
        co_await onExamChanged(value, name);
    }
}

// The parameters are taken by value because a coroutine runs on after its caller's strings may be
// gone.
QCoro::Task<void> AddSubjectCascade::onExamChanged(QString value, QString name) {
    // Choosing exam A makes this 1, then exam B makes it 2; A's reply compares 1 with 2 and is
    // dropped. The two lower counters rise as well, so pending sub-subject and topic replies of
    // the former exam are dropped too.
    const quint64 generation = ++m_examGeneration;
    ++m_subjectGeneration;
    ++m_topicsGeneration;
    m_examId = value;
    m_examName = name;
    m_masterSubjects.clear();
    m_customSubjects.clear();
    m_masterSubSubjects.clear();
    m_subject.clear();
    m_subSubject.clear();
    m_newSubject.clear();
    m_newSubSubject.clear();
    m_topics.clear();
    // The flags are set afresh here because a dropped reply returns without clearing its own.
    m_loadingSubjects = isCatalogueExam();
    m_loadingSubSubjects = false;
    m_loadingTopics = false;
    Q_EMIT changed();
    if (value == QLatin1String(kNewExam)) co_return;

    QPointer<AddSubjectCascade> self(this);
    auto& service = SyllabusService::instance();
    QList<Json> master;
    // An own exam has no master subjects; only the custom ones, asked for by exam name, are
    // fetched.
    if (isCatalogueExam()) {
        master = co_await service.fetchMasterSubjects(value);
        if (!self || generation != m_examGeneration) co_return;
    }
    const QStringList custom = co_await service.fetchCustomSubjects(name);
    if (!self || generation != m_examGeneration) co_return;
    // Assigned only after both replies, so the master and custom subjects appear together.
    m_masterSubjects = master;
    m_customSubjects = custom;
    m_loadingSubjects = false;
    Q_EMIT changed();
}

QCoro::Task<void> AddSubjectCascade::onSubjectChanged(QString value) {
    const quint64 generation = ++m_subjectGeneration;
    // Taken now and compared after the sub-subjects arrive. If it was 5 and a sub-subject choice
    // has raised it to 6, the whole subject's topics are no longer wanted.
    const quint64 topicsGeneration = ++m_topicsGeneration;
    m_subject = value;
    m_masterSubSubjects.clear();
    m_subSubject.clear();
    m_newSubSubject.clear();
    m_topics.clear();
    m_loadingSubSubjects = false;
    m_loadingTopics = false;
    Q_EMIT changed();
    // Nothing to fetch for the placeholder, a new subject or an exam outside the catalogue.
    if (value.isEmpty() || value == QLatin1String(kNewEntry) || !isCatalogueExam()) co_return;
    const Json* master = masterSubjectNamed(value);
    if (!master) co_return;
    const QString subjectId = textOf(*master, "id");
    const bool children = hasChildren(*master);

    QPointer<AddSubjectCascade> self(this);
    if (children) {
        m_loadingSubSubjects = true;
        Q_EMIT changed();
        const QList<Json> subs = co_await SyllabusService::instance().fetchMasterSubSubjects(m_examId, subjectId);
        if (!self || generation != m_subjectGeneration) co_return;
        m_masterSubSubjects = subs;
        m_loadingSubSubjects = false;
        Q_EMIT changed();
    }
    // A sub-subject chosen meanwhile has its own topics.
    if (topicsGeneration != m_topicsGeneration) co_return;
    co_await loadTopics(subjectId, topicsGeneration);
}

QCoro::Task<void> AddSubjectCascade::onSubSubjectChanged(QString value) {
    // Raises only the topics counter, so a sub-subject list still on its way is accepted.
    const quint64 generation = ++m_topicsGeneration;
    m_subSubject = value;
    m_topics.clear();
    m_loadingTopics = false;
    Q_EMIT changed();
    if (value == QLatin1String(kNewEntry) || !isCatalogueExam()) co_return;
    if (value.isEmpty()) {
        // Back to the whole subject: its own topics again.
        if (const Json* master = masterSubjectNamed(m_subject)) co_await loadTopics(textOf(*master, "id"), generation);
        co_return;
    }
    for (const Json& s : m_masterSubSubjects) {
        if (textOf(s, "name") == value) {
            co_await loadTopics(textOf(s, "id"), generation);
            co_return;
        }
    }
}

// The caller passes the topics generation it obtained for its choice. Serves subjects and
// sub-subjects alike, as both are asked for by id under the current exam.
QCoro::Task<void> AddSubjectCascade::loadTopics(QString subjectId, quint64 generation) {
    QPointer<AddSubjectCascade> self(this);
    m_loadingTopics = true;
    Q_EMIT changed();
    const QStringList topics = co_await SyllabusService::instance().fetchMasterTopics(m_examId, subjectId);
    // A late reply leaves the spinner flag alone, since it now belongs to the newer choice.
    if (!self || generation != m_topicsGeneration) co_return;
    // An empty reply keeps whatever the student has typed during the wait.
    if (!topics.isEmpty()) m_topics = topics.join(QLatin1Char('\n'));
    m_loadingTopics = false;
    Q_EMIT changed();
}

// Checks exam, subject and topics in that order and returns the message for the first one missing.
std::variant<AddSubjectCascade::Created, QString> AddSubjectCascade::create() const {
    Created out;
    const bool newExam = m_examId == QLatin1String(kNewExam);
    const bool newSubject = m_subject == QLatin1String(kNewEntry);
    const bool newSubSubject = m_subSubject == QLatin1String(kNewEntry);
    out.exam = (newExam ? m_newExam : m_examName).trimmed();
    if (out.exam.isEmpty()) return QStringLiteral("Please select or enter an exam name");

    // The deepest choice becomes the subject and the level above it the parent. With "Physics"
    // chosen and " Optics " typed as a new sub-subject, subject is "Optics" and parent "Physics";
    // without a sub-subject, parent stays empty.
    if (newSubSubject) {
        out.subject = m_newSubSubject.trimmed();
        out.parent = newSubject ? m_newSubject.trimmed() : m_subject;
    } else if (!m_subSubject.isEmpty()) {
        out.subject = m_subSubject;
        out.parent = m_subject;
    } else if (newSubject) {
        out.subject = m_newSubject.trimmed();
    } else if (!m_subject.isEmpty()) {
        out.subject = m_subject;
    } else {
        // No entry is chosen, so the name comes from the text field that a new exam shows
        // directly.
        out.subject = m_newSubject.trimmed();
    }
    if (out.subject.isEmpty()) return QStringLiteral("Please select or enter a subject name");

    out.topics = syllabuspage::topicLines(m_topics);
    if (out.topics.isEmpty()) return QStringLiteral("Please enter at least one topic");

    // Listed from the top level down, so a parent's name comes before the names that refer to it.
    if (newExam) out.newNames.append({QStringLiteral("exam"), out.exam, {}, {}});
    if (newSubject) out.newNames.append({QStringLiteral("subject"), m_newSubject.trimmed(), out.exam, {}});
    if (newSubSubject) out.newNames.append({QStringLiteral("subsubject"), out.subject, out.exam, out.parent});
    return out;
}
