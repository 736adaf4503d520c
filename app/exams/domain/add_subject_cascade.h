#pragma once
// What the add-subject dialog of the syllabus tracker chooses from and how a
// choice cascades: an exam (from the catalogue, the student's own, or a new
// one), a subject of it, optionally a sub-subject, and the topics, which a
// catalogue subject or sub-subject fills in. Each choice resets everything
// below it and loads what belongs to it; a reply to a choice that is no
// longer the current one is dropped, so the lists shown always belong to the
// current choices. The dialog shows this state and hands it the student's
// choices and typing.

#include "base/json.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>
#include <variant>

class AddSubjectCascade : public QObject {
    Q_OBJECT
public:
    // The values of the "new …" entries and the mark of the student's own exams.
    static constexpr const char* kNewExam = "custom";
    static constexpr const char* kNewEntry = "__custom__";
    static constexpr const char* kOwnExamPrefix = "__user__";

    // One entry of a drop-down.
    struct Entry {
        enum class Look { Plain, Muted, New };
        QString value;
        QString label;
        Look look = Look::Plain;
        bool operator==(const Entry&) const = default;
    };

    // `screenExam`: the exam the page shows ("All Exams" opens on JEE/NEET).
    explicit AddSubjectCascade(const QString& screenExam, QObject* parent = nullptr);

    // The exams offered until the catalogue has answered with at least one.
    static QList<Json> builtInExams();

    QList<Entry> examEntries() const;
    QList<Entry> subjectEntries() const;
    QList<Entry> subSubjectEntries() const;

    QString openingExam() const { return m_openingExam; }
    QString selectedExamId() const { return m_examId; }
    QString selectedExamName() const { return m_examName; }
    QString selectedSubject() const { return m_subject; }
    QString selectedSubSubject() const { return m_subSubject; }
    bool loadingSubjects() const { return m_loadingSubjects; }
    bool loadingSubSubjects() const { return m_loadingSubSubjects; }
    bool loadingTopics() const { return m_loadingTopics; }
    bool catalogueRequested() const { return m_catalogueRequested; }
    // A catalogue exam: neither the new one nor one of the student's own.
    bool isCatalogueExam() const;

    bool showsNewExamField() const;
    bool showsNewSubjectField() const;
    bool showsNewSubSubjectField() const;

    // The typed texts.
    QString newExam() const { return m_newExam; }
    QString newSubject() const { return m_newSubject; }
    QString newSubSubject() const { return m_newSubSubject; }
    QString topics() const { return m_topics; }
    void setNewExam(const QString& text) { m_newExam = text; }
    void setNewSubject(const QString& text) { m_newSubject = text; }
    void setNewSubSubject(const QString& text) { m_newSubSubject = text; }
    void setTopics(const QString& text);
    // The topic lines that are not blank.
    int topicCount() const;

    // The exam catalogue and the student's own exams, then the subjects of
    // the exam preselected from them. Runs once; later calls do nothing.
    QCoro::Task<void> loadCatalogue();
    // A choice in a drop-down, by its entry's value.
    QCoro::Task<void> chooseExam(QString value);
    QCoro::Task<void> onExamChanged(QString value, QString name);
    QCoro::Task<void> onSubjectChanged(QString value);
    QCoro::Task<void> onSubSubjectChanged(QString value);

    // A name typed in by hand, for the custom catalogue.
    struct NewName {
        QString type;  // "exam", "subject", "subsubject"
        QString name;
        QString examName;
        QString parentName;
        bool operator==(const NewName&) const = default;
    };
    struct Created {
        QString exam;
        QString subject;
        QString parent;
        QStringList topics;
        QList<NewName> newNames;
    };
    // What "Create Tracker" adds, or the message naming what is missing.
    std::variant<Created, QString> create() const;

Q_SIGNALS:
    // Lists, choices, spinners or a text the cascade set have changed.
    void changed();

private:
    const Json* masterSubjectNamed(const QString& name) const;
    QCoro::Task<void> loadTopics(QString subjectId, quint64 generation);

    QString m_openingExam;
    QList<Json> m_catalogueExams;
    QStringList m_customExams;
    QList<Json> m_masterSubjects;
    QStringList m_customSubjects;
    QList<Json> m_masterSubSubjects;
    QString m_examId = QStringLiteral("jee-neet");
    QString m_examName;
    QString m_subject;
    QString m_subSubject;
    bool m_loadingSubjects = false;
    bool m_loadingSubSubjects = false;
    bool m_loadingTopics = false;
    bool m_catalogueRequested = false;
    QString m_newExam;
    QString m_newSubject;
    QString m_newSubSubject;
    QString m_topics;
    // Raised by every choice of the level: a reply requested under an older
    // value is for a choice no longer current.
    quint64 m_examGeneration = 0;
    quint64 m_subjectGeneration = 0;
    quint64 m_topicsGeneration = 0;
};
