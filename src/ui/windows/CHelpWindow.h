#pragma once
// The program's help: HTML pages shown in a browser window of its own, opened at the
// contents or at a topic number.
#include <QUrl>
#include <QWidget>

class QTextBrowser;

class CHelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // The contents page.
    void ShowContents();
    // The page of a topic number; unknown numbers show the contents.
    void ShowTopic(int topic);

    static QUrl ContentsUrl();
    static QUrl TopicUrl(int topic);

    QTextBrowser* Browser() const { return m_Browser; }
    // One page of the help, shown and brought forward.
    void Show(const QUrl& url);

  private:
    QTextBrowser* m_Browser = nullptr;
};
