#pragma once
// A search box: a text field with a magnifier inside and a clear button
// beside it while anything is typed. Use it above a list that narrows as the
// student types.
//
//   auto* search = new ui::SearchField(tr("Search past thoughts & topics..."), this);
//   search->setObjectName("journalSearch");   // the clear button: "journalSearchClear"
//   connect(search, &ui::SearchField::textChanged, this, [this](const QString& text) { ... });

#include <QColor>
#include <QWidget>

namespace ui {

class IconButton;
class TextField;

class SearchField : public QWidget {
    Q_OBJECT
public:
    explicit SearchField(const QString& hint, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Empties the field, as its clear button does.
    void clear();
    // The field's border with focus (the primary colour unless set).
    void setFocusColor(const QColor& color);

    TextField* field() const { return m_field; }
    IconButton* clearButton() const { return m_clear; }
    void setObjectName(const QString& name);

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    TextField* m_field;
    IconButton* m_clear;
};

}  // namespace ui
