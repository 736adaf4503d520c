#pragma once
// Records of one kind that the student creates while the server may be out
// of reach (see core/local_id_kinds.h): which server id a local id became,
// and the deletion of a record that exists only on this device.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class LocalRecords : public QObject {
    Q_OBJECT
public:
    // `kind` is the name the kind was registered under; `deleteOnServer`
    // deletes a record by its server id (a record deleted here whose create
    // was on its way when it was deleted).
    LocalRecords(QString kind, QString prefix, std::function<void(const QString& serverId)> deleteOnServer,
                 QObject* parent = nullptr);

    bool isLocal(const QString& id) const { return id.startsWith(m_prefix); }
    // A new local id: the prefix and the time in milliseconds since the
    // epoch, a later millisecond than any id made before in this run.
    QString newId();
    // The id a record has now: the server's once its create went through.
    QString resolve(const QString& id) const;
    // The ids renamed since `mark` (a count of renames, see renameCount).
    QSet<QString> renamedSince(int mark) const;
    int renameCount() const { return int(m_log.size()); }

    // A record that exists only on this device is deleted: its create and
    // everything queued for it leave the outbox, and nothing is sent. Should
    // its create be on its way already, the record is deleted on the server
    // once the server's id is known. False for a server id (nothing done).
    bool withdraw(const QString& localId);

signals:
    void replaced(const QString& oldId, const QString& newId);

private:
    void onReplaced(const QString& kind, const QString& oldId, const QString& newId);

    QString m_kind;
    QString m_prefix;
    std::function<void(const QString&)> m_deleteOnServer;
    QHash<QString, QString> m_renamed;
    QList<QPair<QString, QString>> m_log;
    QSet<QString> m_withdrawn;
    qint64 m_lastMs = 0;
};
