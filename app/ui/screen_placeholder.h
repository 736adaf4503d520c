#pragma once
// What a slot of the main navigation shows until its screen is built: the
// screen's name, and a way back for screens that have one.

#include <QWidget>
#include <functional>

class ScreenPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit ScreenPlaceholder(const QString& title, std::function<void()> onBack = {}, QWidget* parent = nullptr);
    QString title() const { return m_title; }

private:
    QString m_title;
};
