/*
 * Gives Qt's accessibility bridge an interface for each kind of self-drawn control and keeps
 * listeners told of changes. Factory picks an adapter by class name, and the adapter reads the
 * live widget at every query instead of keeping a copy of its value. EnsureAccessibility has to
 * install Factory before a control is first queried, because Qt keeps the interface it made first;
 * CaptionReadout discards one that was made too early. The Announce functions run after a control
 * has changed and do nothing while accessibility is inactive. The remaining helpers pair dialog
 * fields with labels, word the meter readings and claim stepping keys from shortcuts.
 */
#include "ui/widgets/WidgetAccessibility.h"

#include "base/text/SignalReading.h"

#include <QKeyEvent>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <cmath>
#include <cstdlib>

#include "base/text/CNumbers.h"
#include "ui/widgets/CBiStateButton.h"
#include "ui/widgets/CDragit.h"
#include "ui/widgets/CEncoder.h"
#include "ui/widgets/CFreqDisplay.h"
#include "ui/widgets/CMeter.h"
#include "ui/widgets/CScale.h"
#include "ui/widgets/CSlider.h"

namespace widgets {
namespace {

// The highest frequency the receiver tunes (the 2 m band's top), in MHz.
constexpr double kTopMhz = 148.0;

// Six decimals of a megahertz are whole hertz: 9.4050004 becomes 9405000.4, rounds to 9405000 and
// returns as 9.405. Noise below a hertz therefore never reaches the reported value.
double RoundedMhz(double mhz) {
    return std::round(mhz * 1e6) / 1e6;
}

// A name set by the widget's owner wins over the built-in fallback.
QString Named(const QWidget* w, const QString& fallback) {
    return w->accessibleName().isEmpty() ? fallback : w->accessibleName();
}

// Drops the mnemonic marks and folds line breaks and runs of spaces into single spaces, so a
// two-line caption such as "&Band" over "Up" is spoken as "Band Up".
QString Plain(QString caption) {
    caption.remove(QLatin1Char('&'));
    return caption.simplified();
}

// A two-state panel button: its caption, and checked and pressed while lit, as a
// toggle button is (the bridge has no toggle-button role for a Qt button, so the
// states say it).
class ButtonAccessible : public QAccessibleWidget {
  public:
    explicit ButtonAccessible(CBiStateButton* b) : QAccessibleWidget(b, QAccessible::Button) {}
    CBiStateButton* Button() const { return static_cast<CBiStateButton*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            // The caption names the button; a button whose caption is still blank (a
            // step button before its step is set) goes by the name its owner gave.
            const QString caption = Plain(Button()->text());
            // The spoken name may hold a %1 where the caption belongs: "Step %1" on a button
            // captioned "5" gives "Step 5". Without the placeholder the spoken name replaces the
            // caption entirely.
            const QString spoken = Button()->SpokenName();
            if (!spoken.isEmpty())
                return spoken.contains(QLatin1String("%1")) ? spoken.arg(caption) : spoken;
            return caption.isEmpty() ? Button()->accessibleName() : caption;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Button()->GetSelected() != 0;
        // A button held down reports as pressed even while it is unlit; checked follows the lit
        // state alone.
        s.pressed = s.checked || Button()->isDown();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction())
            Button()->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

// A control with a value: the value interface, and increase / decrease actions that
// take one step. The bridge passes the numbers on but not the value's text ("S9 +10 dB",
// "9.405000 MHz"), so the description starts with that text, followed by the hint.
class ValueAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    ValueAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    QString text(QAccessible::Text t) const override {
        // The call for the value is virtual, so it reaches the subclass's wording. The hint is the
        // first non-empty one of the owner's description, the control's own Hint and the tooltip.
        // A readout at 9.405 with the tooltip "Receive" gives "9.405000 MHz; Receive"; if either
        // part is empty, the separator is left out.
        if (t == QAccessible::Description) {
            const QString value = text(QAccessible::Value);
            const QString hint = !widget()->accessibleDescription().isEmpty()
                                     ? widget()->accessibleDescription()
                                 : !Hint().isEmpty() ? Hint()
                                                     : widget()->toolTip();
            if (value.isEmpty() || hint.isEmpty())
                return value + hint;
            return value + QStringLiteral("; ") + hint;
        }
        return QAccessibleWidget::text(t);
    }
    // The value interface is a second base class, so its address inside the object differs from
    // that of the first base. The static_cast adjusts the pointer before it turns into void*;
    // returning plain this would give callers the wrong address. This override is also what makes
    // valueInterface() succeed in AnnounceValue.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QStringList actionNames() const override {
        // A read-only control offers no increase or decrease, only the actions of the plain
        // widget.
        if (ReadOnly())
            return QAccessibleWidget::actionNames();
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    // There is no read-only check here because the read-only subclasses inherit the empty Step, so
    // a step sent to them has no effect.
    void doAction(const QString& action) override {
        if (action == increaseAction())
            Step(1);
        else if (action == decreaseAction())
            Step(-1);
        else
            QAccessibleWidget::doAction(action);
    }
    void setCurrentValue(const QVariant& value) override {
        if (!ReadOnly())
            SetValue(value.toDouble());
    }
    QVariant minimumStepSize() const override { return 1; }

  protected:
    // What the keys do, where the control says it itself.
    virtual QString Hint() const { return QString(); }
    // Decides both whether the stepping actions are listed and whether setCurrentValue passes a
    // number on. A subclass that only displays something must return true.
    virtual bool ReadOnly() const { return false; }
    // The sign gives the direction; doAction sends 1 or -1.
    virtual void Step(int) {}
    // Reached through setCurrentValue only when ReadOnly is false. The slider overrides it; the
    // offset and the knob keep this empty body and change by steps.
    virtual void SetValue(double) {}
};

// The spoken text and the number both come from the display's current frequency and both stop at
// six decimals, so they describe the same hertz.
class ReadoutAccessible : public ValueAccessible {
  public:
    explicit ReadoutAccessible(CFreqDisplay* d) : ValueAccessible(d, QAccessible::StaticText) {}
    CFreqDisplay* Display() const { return static_cast<CFreqDisplay*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return Named(Display(), QStringLiteral("Frequency"));
        if (t == QAccessible::Value)
            return QString::fromStdString(text::c_format("%.6f MHz", Display()->GetFrequency()));
        return ValueAccessible::text(t);
    }
    // To the hertz the readout shows, within the receiver's range.
    QVariant currentValue() const override { return RoundedMhz(Display()->GetFrequency()); }
    QVariant minimumValue() const override { return 0.0; }
    QVariant maximumValue() const override { return kTopMhz; }

  protected:
    bool ReadOnly() const override { return true; }
};

// One adapter serves all the meter types. It asks for the type at each query, so the name, wording
// and number follow a meter whose type changes.
class MeterAccessible : public ValueAccessible {
  public:
    explicit MeterAccessible(CMeter* m) : ValueAccessible(m, QAccessible::ProgressBar) {}
    CMeter* Meter() const { return static_cast<CMeter*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            // Types 2, 3 and 4 have their own names, and any other type is called forward power. A
            // name set by the owner overrides all of them.
            const int type = Meter()->MeterType();
            return Named(Meter(), type == 4   ? QStringLiteral("Signal strength")
                                  : type == 3 ? QStringLiteral("Standing-wave ratio")
                                  : type == 2 ? QStringLiteral("Reflected power")
                                              : QStringLiteral("Forward power"));
        }
        // MeterReading takes the signal first, so slot 4 is passed ahead of slots 1, 2 and 3.
        // Swapping these arguments would still compile but would speak the wrong quantity.
        if (t == QAccessible::Value)
            return MeterReading(Meter()->MeterType(), Meter()->Value(4), Meter()->Value(1),
                                Meter()->Value(2), Meter()->Value(3));
        return ValueAccessible::text(t);
    }
    // The signal in S units (256 level units each, S9 at 2304), to a tenth; the other
    // meters in their own units.
    QVariant currentValue() const override {
        // Dividing by 25.6 counts tenths of an S unit, which are rounded and then divided by 10:
        // 2400 gives 93.75, then 94, then 9.4. Negative levels count as 0. For the other types the
        // slot number equals the type, so Value(type) fetches the matching reading.
        const int type = Meter()->MeterType();
        if (type == 4)
            return std::round(std::max<int32_t>(0, Meter()->Value(4)) / 25.6) / 10.0;
        return Meter()->Value(type);
    }
    QVariant minimumValue() const override { return 0; }
    // An S unit is about 6.02 dB, so 60 dB is close to 10 units, and added to the 9 of S9 this
    // makes 19. The other types report 0 at both ends.
    QVariant maximumValue() const override {
        // S9 + 60 dB, the top of the signal scale.
        return Meter()->MeterType() == 4 ? QVariant(19.0) : QVariant(0);
    }

  protected:
    bool ReadOnly() const override { return true; }
};

class SliderAccessible : public ValueAccessible {
  public:
    explicit SliderAccessible(CSlider* s) : ValueAccessible(s, QAccessible::Slider) {}
    CSlider* Slider() const { return static_cast<CSlider*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return Named(Slider(), QStringLiteral("Slider"));
        if (t == QAccessible::Value)
            return QString::number(Slider()->GetSetting());
        return ValueAccessible::text(t);
    }
    QVariant currentValue() const override { return Slider()->GetSetting(); }
    QVariant minimumValue() const override {
        // The slider's ends may be set in either order, so the smaller one is reported as the
        // minimum whichever way it runs.
        return std::min(Slider()->Minimum(), Slider()->Maximum());
    }
    QVariant maximumValue() const override {
        return std::max(Slider()->Minimum(), Slider()->Maximum());
    }

  protected:
    void Step(int steps) override { Slider()->StepBy(steps); }
    void SetValue(double v) override {
        // The target becomes a difference that goes through the same StepBy as the stepping
        // actions: from 40 to 55 is StepBy(15). A fraction is cut toward zero, so 55.9 also lands
        // on 55. This relies on one step being one unit of the setting.
        Slider()->StepBy(static_cast<int>(v) - Slider()->GetSetting());
    }
};

class OffsetAccessible : public ValueAccessible {
  public:
    explicit OffsetAccessible(CDragit* d) : ValueAccessible(d, QAccessible::Slider) {}
    CDragit* Drag() const { return static_cast<CDragit*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return Named(Drag(), QStringLiteral("Offset"));
        // The fraction is cut before formatting because "%.0f" alone would round: 149.7 is spoken
        // as "149", not "150". currentValue still reports the uncut number.
        if (t == QAccessible::Value)
            return QString::fromStdString(
                text::c_format("%.0f", std::trunc(Drag()->GetIndicatorFrequency())));
        return ValueAccessible::text(t);
    }
    QVariant currentValue() const override { return Drag()->GetIndicatorFrequency(); }
    QVariant minimumValue() const override { return Drag()->Minimum(); }
    QVariant maximumValue() const override { return Drag()->Maximum(); }
    // Replaces the base class's step of 1 with the control's current zoom, so the reported step
    // follows a zoom change.
    QVariant minimumStepSize() const override { return Drag()->Zoom(); }

  protected:
    QString Hint() const override {
        return QStringLiteral(
            "Left and Right arrows move it, Page Up and Page Down in larger steps, Home sets "
            "it to 0");
    }
    void Step(int steps) override { Drag()->StepBy(steps); }
};

class KnobAccessible : public ValueAccessible {
  public:
    explicit KnobAccessible(CEncoder* k) : ValueAccessible(k, QAccessible::Dial) {}
    CEncoder* Knob() const { return static_cast<CEncoder*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return Named(Knob(), QStringLiteral("Tuning knob"));
        // The text, value, minimum and maximum are all fields of the reading the knob supplies, so
        // this class needs no knowledge of units or range.
        if (t == QAccessible::Value)
            return Knob()->CurrentReading().text;
        return ValueAccessible::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = ValueAccessible::state();
        // A knob whose encoder state is 0 is reported as disabled even when the widget itself is
        // enabled, and a disabled widget stays disabled whatever its encoder state.
        s.disabled = s.disabled || Knob()->GetEncoderState() == 0;
        return s;
    }
    // The knob turns without end: its value is what it tunes, as its owner says it.
    QVariant currentValue() const override { return Knob()->CurrentReading().value; }
    QVariant minimumValue() const override { return Knob()->CurrentReading().minimum; }
    QVariant maximumValue() const override { return Knob()->CurrentReading().maximum; }

  protected:
    QString Hint() const override {
        return QStringLiteral(
            "Up and Down arrows tune in small steps, Page Up and Page Down in medium steps, "
            "Ctrl with an arrow in large steps; the menu key chooses the step");
    }
    // Only the sign counts: a positive number sends code 3 and anything else code 4, one step per
    // call whatever the size of the number.
    void Step(int steps) override { Knob()->Step(steps > 0 ? 3 : 4); }
};

// Reports the dial's indicator without letting it be moved from here: ReadOnly is true, so the
// stepping actions are not listed and written values are ignored.
class DialAccessible : public ValueAccessible {
  public:
    explicit DialAccessible(CScale* s) : ValueAccessible(s, QAccessible::Slider) {}
    CScale* Scale() const { return static_cast<CScale*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return Named(Scale(), QStringLiteral("Dial"));
        if (t == QAccessible::Value)
            return QString::fromStdString(text::c_format("%.6f MHz", Scale()->Indicator()));
        return ValueAccessible::text(t);
    }
    QVariant currentValue() const override { return RoundedMhz(Scale()->Indicator()); }
    QVariant minimumValue() const override { return 0.0; }
    QVariant maximumValue() const override { return kTopMhz; }

  protected:
    bool ReadOnly() const override { return true; }
};

// Key of a dynamic property on the label or line edit. Its presence makes Factory choose the
// captioned adapter, and its content is the caption that adapter speaks.
constexpr const char* kSpokenCaption = "varnelSpokenCaption";

class CaptionedLabelAccessible : public QAccessibleWidget {
  public:
    explicit CaptionedLabelAccessible(QWidget* l) : QAccessibleWidget(l, QAccessible::StaticText) {}
    QWidget* Label() const { return widget(); }
    QString text(QAccessible::Text t) const override {
        // The whole text where a label shows it cut (its owner names the label so).
        const bool named = qobject_cast<QLabel*>(Label()) && !Label()->accessibleName().isEmpty();
        // Labels and line edits both expose their text as a Qt property, so one class serves both
        // without a cast. Text made up only of spaces simplifies to nothing, which leaves the
        // caption to be spoken alone.
        const QString shown =
            (named ? Label()->accessibleName() : Label()->property("text").toString()).simplified();
        if (t == QAccessible::Name) {
            const QString caption = Label()->property(kSpokenCaption).toString();
            return shown.isEmpty() ? caption : caption + QStringLiteral(": ") + shown;
        }
        if (t == QAccessible::Value)
            return shown;
        return QAccessibleWidget::text(t);
    }
};

// Qt calls this with the object's own class name and then with those of its base classes until an
// interface comes back, so a subclass of a listed control is covered too. The name passed in is
// what justifies each static_cast. Qt takes ownership of the returned interface.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    QWidget* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    // Labels and line edits without the caption property fall through to the null at the end and
    // keep Qt's standard interface.
    if ((className == QLatin1String("QLabel") || className == QLatin1String("QLineEdit")) &&
        w->property(kSpokenCaption).isValid())
        return new CaptionedLabelAccessible(w);
    if (className == QLatin1String("CBiStateButton"))
        return new ButtonAccessible(static_cast<CBiStateButton*>(w));
    if (className == QLatin1String("CFreqDisplay"))
        return new ReadoutAccessible(static_cast<CFreqDisplay*>(w));
    if (className == QLatin1String("CMeter"))
        return new MeterAccessible(static_cast<CMeter*>(w));
    if (className == QLatin1String("CSlider"))
        return new SliderAccessible(static_cast<CSlider*>(w));
    if (className == QLatin1String("CDragit"))
        return new OffsetAccessible(static_cast<CDragit*>(w));
    if (className == QLatin1String("CEncoder"))
        return new KnobAccessible(static_cast<CEncoder*>(w));
    if (className == QLatin1String("CScale"))
        return new DialAccessible(static_cast<CScale*>(w));
    // Null means "not handled here": Qt goes on to the other factories and the base class names.
    return nullptr;
}

}  // namespace

void EnsureAccessibility() {
    // The static's initializer runs once, however many controls call this; the comma expression
    // only gives the call a value to store.
    static const bool installed = (QAccessible::installFactory(&Factory), true);
    (void)installed;
}

namespace {

void CaptionReadout(QWidget* label, const QString& caption) {
    // The factory and the property must both be in place before the query below. Otherwise that
    // query would itself create and keep a plain interface.
    EnsureAccessibility();
    label->setProperty(kSpokenCaption, caption);
    // An interface made before (a change of the label was told before the caption was
    // set) is the plain one: the next query makes the captioned one.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label))
        if (!dynamic_cast<CaptionedLabelAccessible*>(made))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace

void SetSpokenCaption(QLabel* label, const QString& caption) {
    if (label)
        CaptionReadout(label, caption);
}

void SetSpokenCaption(QLineEdit* status, const QString& caption) {
    if (!status)
        return;
    CaptionReadout(status, caption);
    // The text is part of the spoken name, so a new text is announced as a changed name. Passing
    // the line edit as context ends the connection when the widget is destroyed, so the captured
    // pointer is not used after that.
    QObject::connect(status, &QLineEdit::textChanged, status, [status] {
        if (!QAccessible::isActive())
            return;
        QAccessibleEvent event(status, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    });
}

// Call this after the control has taken its new value, because the number sent is read back from
// the control here.
void AnnounceValue(QWidget* control) {
    if (!QAccessible::isActive() || !control)
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    if (!iface)
        return;
    // Controls with a value interface send two events, one for the number and one for the wording.
    // The others, such as a captioned label, carry their text in the name, so a name change is
    // sent instead.
    if (QAccessibleValueInterface* value = iface->valueInterface()) {
        QAccessibleValueChangeEvent event(control, value->currentValue());
        QAccessible::updateAccessibility(&event);
        // The value's words travel in the description.
        QAccessibleEvent words(control, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&words);
    } else {
        QAccessibleEvent event(control, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void AnnounceState(QWidget* control) {
    if (!QAccessible::isActive() || !control)
        return;
    // These flags say which states changed, not what they are now; the listener reads the current
    // state from the interface. Both are set because ButtonAccessible derives checked and pressed
    // from the same lit state.
    QAccessible::State changed;
    changed.checked = true;
    changed.pressed = true;
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
}

// Run this once the widgets have their final positions, since the match is made purely on
// geometry. A field with no suitable label nearby is left as it was.
void NameFieldsByTheirLabels(QWidget* root) {
    if (!root)
        return;
    const QList<QLabel*> labels = root->findChildren<QLabel*>();
    // A field counts as named if it has its own accessible name or if a label already points to
    // it. The buddies are read afresh each time, so pairings made earlier in the loop count as
    // well.
    auto named = [&labels](const QWidget* field) {
        if (!field->accessibleName().isEmpty())
            return true;
        for (const QLabel* l : labels)
            if (l->buddy() == field)
                return true;
        return false;
    };
    for (QWidget* field : root->findChildren<QWidget*>()) {
        const bool isField =
            qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) ||
            qobject_cast<QPlainTextEdit*>(field) || qobject_cast<QTextEdit*>(field) ||
            qobject_cast<QAbstractSpinBox*>(field) || qobject_cast<QListWidget*>(field);
        // A line edit inside a drop-down list or spin box is named through its owner.
        if (!isField || qobject_cast<QComboBox*>(field->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(field->parentWidget()) || named(field))
            continue;
        // Geometry is relative to the parent, so it can be compared only with labels under the
        // same parent, which the check below ensures.
        const QRect f = field->geometry();
        QLabel* best = nullptr;
        int bestDistance = 0;
        for (QLabel* l : labels) {
            // A label that already has a buddy is skipped, including one assigned earlier in this
            // run, so no label is taken from one field to name another.
            if (l->parentWidget() != field->parentWidget() || l->buddy() ||
                l->text().trimmed().isEmpty())
                continue;
            const QRect r = l->geometry();
            // A negative distance marks a label that is no candidate. As an example for the upper
            // test, a label with top 20 and height 15 ends at row 34; a field starting at row 40
            // with the same left edge is 6 away, within the limit of twice the label's height, 30.
            int distance = -1;
            // Above: ending just over the field, starting near its left edge.
            if (r.bottom() <= f.top() + 2 && f.top() - r.bottom() <= 2 * r.height() &&
                std::abs(r.left() - f.left()) <= 12)
                distance = f.top() - r.bottom();
            // To the left on the same row.
            const int middle = r.center().y();
            // The label's vertical middle must lie within the field's height, and the gap may be
            // at most 40 pixels: a label ending at column 59 beside a field starting at 70 is 11
            // away.
            if (r.right() <= f.left() + 2 && middle >= f.top() && middle <= f.bottom() &&
                f.left() - r.right() <= 40)
                distance = f.left() - r.right();
            // Labels above and to the left compete on the same pixel distance. The strict
            // comparison keeps the first label found when two are equally near.
            if (distance >= 0 && (!best || distance < bestDistance)) {
                best = l;
                bestDistance = distance;
            }
        }
        if (best)
            best->setBuddy(field);
    }
}

// Only the argument belonging to the type is used. The ratio arrives in hundredths, so 150 reads
// "1.50 : 1". An unknown type gives an empty text, and the accessible description then consists of
// the hint alone.
QString MeterReading(int type, long signal, long forward, long reflected, long swr) {
    switch (type) {
        case 1:
            return QStringLiteral("%1 W").arg(forward);
        case 2:
            return QStringLiteral("%1 W").arg(reflected);
        case 3:
            return QString::fromStdString(text::c_format("%2.2f : 1", swr * 0.01));
        case 4:
            return QString::fromStdString(text::SignalReadingText(signal));
        default:
            return QString();
    }
}

// Qt sends ShortcutOverride to the focused widget before it looks for a matching shortcut.
// Accepting it makes the key arrive as an ordinary key press, so the control still has to act on
// that press itself.
bool ClaimSteppingKey(QEvent* event, bool withControl) {
    if (event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // Arrow and page keys can carry the keypad flag, which says where the key sits and not that a
    // modifier is held, so it is removed before the comparison.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    // Ctrl must be the only modifier: Ctrl+Shift with an arrow is refused even when withControl is
    // true, and stays available to shortcuts.
    if (modifiers != Qt::NoModifier && !(withControl && modifiers == Qt::ControlModifier)) {
        return false;
    }
    switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            event->accept();
            return true;
        // Any other key leaves the event as it was, so the window's shortcuts for it keep working
        // while the control has the focus.
        default:
            return false;
    }
}

}  // namespace widgets
