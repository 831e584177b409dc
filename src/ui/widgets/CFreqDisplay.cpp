#include "ui/widgets/CFreqDisplay.h"
#include "ui/widgets/WidgetAccessibility.h"

#include "ui/widgets/ArialFont.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <string>

#include "base/text/CNumbers.h"
#include "ui/widgets/CNumericEdit.h"
#include "ui/widgets/WidgetPaint.h"

CFreqDisplay::CFreqDisplay(QWidget* parent) : QWidget(parent) {
    m_Font = widgets::ArialFont(48);
    // In the panel's Tab chain: a typed digit or Enter opens the entry.
    setFocusPolicy(Qt::StrongFocus);
    widgets::TrackFocusReason(this);
    widgets::EnsureAccessibility();
    m_Edit = new CNumericEdit(this, kEditId);
    m_Edit->setFrame(false);
    m_Edit->hide();
    // While entering: yellow digits on black.
    QPalette pal = m_Edit->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, QColor(255, 255, 0));
    m_Edit->setPalette(pal);
    connect(m_Edit, &CNumericEdit::focusGained, this, &CFreqDisplay::FocusOnFrequencyBox);
    connect(m_Edit, &CNumericEdit::focusLost, this, &CFreqDisplay::KillEditBox);
    connect(m_Edit, &CNumericEdit::entered, this, &CFreqDisplay::OnEditCommand);
}

bool CFreqDisplay::Create(QRect rect, QWidget* parent, int id, double freq) {
    if (parent && parent != parentWidget())
        setParent(parent);
    m_nID = id;
    m_Frequency = freq;
    m_TextColor = QColor(255, 255, 0);
    setGeometry(rect);
    m_Edit->setGeometry(0, 0, rect.width(), rect.height());
    m_Edit->hide();
    show();
    return true;
}

QString CFreqDisplay::DisplayText(double freq, bool noExtraDecimal) {
    std::string s = text::c_format(freq >= 100.0 ? "%09.5f" : "%09.6f", freq);
    if (noExtraDecimal)
        return QString::fromStdString(s);
    const size_t tail = freq >= 100.0 ? 2 : 3;
    if (s.size() > tail)
        s.insert(s.size() - tail, 1, '.');
    if (!s.empty() && s[0] == '0')
        s[0] = ' ';
    return QString::fromStdString(s);
}

void CFreqDisplay::SetFrequency(double freq) {
    if (m_bEditing) {
        // The entry is dropped: hiding the focused edit must not take it over.
        m_bEditing = false;
        m_Edit->hide();
    }
    if (freq == m_Frequency)
        return;
    m_Frequency = freq;
    update();
    widgets::AnnounceValue(this);
}

void CFreqDisplay::SetFont(const QFont* font) {
    if (font)
        SetFont(*font);
}

void CFreqDisplay::SetFont(const QFont& font) {
    m_Font = font;
}

void CFreqDisplay::SetColor(const QColor& color) {
    if (color == m_TextColor)
        return;
    m_TextColor = color;
    update();
}

void CFreqDisplay::SetNoExtraDecimal(bool on) {
    if (on == m_bNoExtraDecimal)
        return;
    m_bNoExtraDecimal = on;
    update();
}

void CFreqDisplay::resizeEvent(QResizeEvent*) {
    m_Edit->setGeometry(0, 0, width(), height());
}

void CFreqDisplay::paintEvent(QPaintEvent*) {
    const QFontMetrics fm(m_Font);
    const int w = fm.horizontalAdvance(QStringLiteral("00.000.00000"));
    const int h = fm.height();
    const widgets::TextBox box = ReadoutBox();
    const QString shown = box.text;
    const qreal dpr = widgets::PixelRatio(this);
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(shown, m_TextColor.name(), box.font.key()).arg(dpr);
    if (key != m_CacheKey || m_Cache.isNull()) {
        m_Cache = widgets::BackingPixmap(this, QSize(w, h));
        m_Cache.fill(Qt::black);
        QPainter p(&m_Cache);
        p.setPen(m_TextColor);
        widgets::Draw(p, box);
        m_CacheKey = key;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_Cache);
    if (!m_bEditing)
        widgets::FocusRing(p, this, rect(), m_TextColor);
}

widgets::TextBox CFreqDisplay::ReadoutBox() const {
    // The digits keep their line and their left edge; a frequency too wide for the
    // readout gets the face just small enough to show its last digit whole.
    const QFontMetrics fm(m_Font);
    widgets::TextBox box{DisplayText(), QRectF(0, 0, width(), fm.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_Font};
    return widgets::Fitted(box, QRectF(rect()));
}

QVector<widgets::TextBox> CFreqDisplay::TextBoxes() const {
    if (m_bEditing)
        return {};
    return {ReadoutBox()};
}

void CFreqDisplay::OpenEditor() {
    setFocus(Qt::MouseFocusReason);
    m_Edit->setGeometry(0, 0, width(), height());
    m_Edit->show();
    m_Edit->setText(DisplayText());
    m_Edit->setFont(ReadoutBox().font);
    m_bEditing = true;
    m_Edit->setFocus(Qt::OtherFocusReason);
    // The select-all also follows the edit's focus gain; posting it here as well keeps
    // the order (select all, then any typed character) when the window only becomes
    // active later.
    FocusOnFrequencyBox();
}

void CFreqDisplay::FocusOnFrequencyBox() {
    QMetaObject::invokeMethod(m_Edit, &QLineEdit::selectAll, Qt::QueuedConnection);
}

void CFreqDisplay::mousePressEvent(QMouseEvent* event) {
    // Taken in any case: a press on the readout is not a press on the panel behind it.
    event->accept();
    if (event->button() == Qt::LeftButton)
        OpenEditor();
}

void CFreqDisplay::keyPressEvent(QKeyEvent* event) {
    // Only on the readout itself: the entry's own Enter, passed on, has closed it.
    if (hasFocus() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                       event->key() == Qt::Key_F2)) {
        event->accept();
        OpenEditor();
        return;
    }
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.at(0).isPrint()) {
        QWidget::keyPressEvent(event);
        return;
    }
    OpenEditor();
    // Queued behind the select-all, so the character starts a new entry.
    QCoreApplication::postEvent(
        m_Edit, new QKeyEvent(QEvent::KeyPress, event->key(), event->modifiers(), typed,
                              event->isAutoRepeat(), event->count()));
}

void CFreqDisplay::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void CFreqDisplay::KillEditBox() {
    if (!m_bEditing)
        return;
    m_bEditing = false;
    m_Frequency = m_Edit->GetNumeric();
    m_Edit->hide();
    update();
    PassMessage();
}

void CFreqDisplay::OnEditCommand() {
    // Normally the edit has lost the focus already and its value was taken over; when
    // the window was not active it has not, and the value is taken over here.
    if (m_bEditing)
        KillEditBox();
    PassMessage();
}

void CFreqDisplay::PassMessage() {
    if (QWidget* parent = parentWidget())
        parent->setFocus(Qt::OtherFocusReason);
    emit entered(m_nID);
}
