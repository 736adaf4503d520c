#pragma once
// The revision tracker's dialogs: a new tracker, a topic added, a subtopic
// added, a topic edited or removed. Each is a centred card with "Cancel" and
// its action; an action whose required entry is empty after trimming does
// nothing and says nothing. Each yields what the student entered, or nothing
// when the dialog was closed another way.

#include "journal/domain/revision_models.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QHBoxLayout;
namespace ui {
class Chip;
class TextArea;
class TextField;
}  // namespace ui

namespace journal {

// The three confidence chips of equal width; `chosen` follows the taps.
class ConfidenceChips : public QWidget {
    Q_OBJECT
public:
    explicit ConfidenceChips(const QString& chosen, QWidget* parent = nullptr);
    QString chosen() const { return m_chosen; }
    void choose(const QString& value);
    const QList<ui::Chip*>& chips() const { return m_chips; }

private:
    QString m_chosen;
    QList<ui::Chip*> m_chips;
};

struct NewTrackerInput {
    QString exam;
    QString parent;
    QString subject;
    QString topics;  // one per line
};
// `exam` fills the exam field; `suggestions` become chips under it.
QCoro::Task<std::optional<NewTrackerInput>> showNewTrackerDialog(const QWidget* context, QString exam,
                                                                QStringList suggestions);

struct AddTopicInput {
    QString name;  // trimmed
    QString confidence;
    QString exam;
    QString subject;
    QString parent;
};
// With a target tracker: its subject in the title and no subject choice.
// Without: the subjects of `trackers` to choose from (each once, in order);
// choosing one takes the exam and parent of the first tracker of it.
QCoro::Task<std::optional<AddTopicInput>> showAddTopicDialog(const QWidget* context,
                                                             std::optional<RevisionTracker> target,
                                                             QString startExam, QList<RevisionTracker> trackers);

// The trimmed name of a new subtopic of `topicName`.
QCoro::Task<std::optional<QString>> showAddSubtopicDialog(const QWidget* context, QString topicName);

struct EditTopicInput {
    bool remove = false;  // the bin, confirmed
    QString name;         // trimmed
    QString confidence;
};
// The topic's name and confidence; the bin asks over the dialog before it
// removes the topic (a cancelled question keeps the dialog and its entries).
QCoro::Task<std::optional<EditTopicInput>> showEditTopicDialog(const QWidget* context, RevisionTopic topic,
                                                               QString subject);

}  // namespace journal
