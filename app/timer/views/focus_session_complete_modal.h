#pragma once
// The dialog that closes a focus session: how long the student focused, the
// subject, one of five moods and what was done. It returns a decision (save,
// continue or discard) and stores nothing itself.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
namespace ui {
class TextField;
}

enum class SessionModalResultType { save, discard, continueSession };

struct SessionModalResult {
    SessionModalResultType type = SessionModalResultType::continueSession;
    QString subject;
    // "Great", "Good", "Okay", "Bad" or "Terrible".
    QString mood;
    // Trimmed; empty when none.
    QString notes;
};
Q_DECLARE_METATYPE(SessionModalResult)

class FocusSessionCompleteModal : public QWidget {
    Q_OBJECT
public:
    FocusSessionCompleteModal(QStringList subjects, int focusedSeconds, QString initialSubject,
                              QWidget* parent = nullptr);

    // Opens the dialog over the root navigator; a tap outside does nothing.
    // Yields nullopt only when it closed by other means (Escape, the
    // navigator closing every route).
    static QCoro::Task<std::optional<SessionModalResult>> show(const QWidget* context, QStringList subjects,
                                                               int focusedSeconds, QString initialSubject);

    // The mood table, left to right: label and emoji.
    static const QList<std::pair<QString, QString>>& moods();
    // The subject options: `subjects` (or the built-in seven when empty), with
    // `selected` first when it is not among them.
    static QStringList subjectOptions(const QStringList& subjects, const QString& selected);

    QString selectedSubject() const { return m_selectedSubject; }
    QString selectedMood() const { return m_selectedMood; }

private:
    void selectMood(const QString& mood);
    void close(SessionModalResultType type);

    QStringList m_subjects;
    QString m_selectedSubject;
    QString m_selectedMood = QStringLiteral("Great");
    QComboBox* m_subjectBox;
    ui::TextField* m_notes;
    QList<QWidget*> m_moodChips;
};
