/*
 * Maps the toolkit's control tree onto Qt widgets. Each TControl owns a QWidget, mirrors its
 * bounds, visibility, colour and font onto it, and receives the widget's events through
 * WidgetLink::Offer, which runs WidgetEvent inside CallGuarded. TWinControl keeps the list of
 * child controls, passes font and colour on to children that follow their parent, and lays out
 * aligned children in the order top, bottom, left, right, client. Controls with a canvas draw into
 * a backing QImage: Invalidate marks it dirty, PaintNow redraws it, and a paint event copies it to
 * the widget. Mouse and key events become shift-state flags and calls such as MouseDown, Click and
 * KeyPress.
 */
#include "toolkit/Controls.h"

#include "toolkit/Forms.h"
#include "toolkit/WidgetBridge.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace tk {

namespace {

// Folds Qt's modifier and button flags into one TShiftState set; for example, Ctrl held with the
// left button down gives ssCtrl|ssLeft. Key events pass Qt::NoButton, so only modifier bits appear
// for them.
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) {
        shift |= ssShift;
    }
    if (modifiers & Qt::AltModifier) {
        shift |= ssAlt;
    }
    if (modifiers & Qt::ControlModifier) {
        shift |= ssCtrl;
    }
    if (buttons & Qt::LeftButton) {
        shift |= ssLeft;
    }
    if (buttons & Qt::RightButton) {
        shift |= ssRight;
    }
    if (buttons & Qt::MiddleButton) {
        shift |= ssMiddle;
    }
    return shift;
}

// Any button other than right or middle, including extra buttons, is reported as mbLeft.
TMouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

} // namespace

// Control keys are mapped first: Escape gives 27, Return and keypad Enter both give 13, Backspace
// 8 and Tab 9. For other keys the first character of the event's text is used.
char KeyCharOf(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    default:
        break;
    }
    const QString text = event->text();
    // An empty text, or a first character above 0x7F such as "é" (0xE9), gives 0, which callers
    // take as no typed character.
    if (text.isEmpty() || text.at(0).unicode() > 0x7F) {
        return 0;
    }
    return static_cast<char>(text.at(0).unicode());
}

// Returns false when the link has no control or the handler threw, so the event is not reported as
// handled.
bool WidgetLink::Offer(QWidget* widget, QEvent* event) {
    bool handled = false;
    if (itsControl != nullptr) {
        CallGuarded([&] { handled = itsControl->WidgetEvent(widget, event); });
    }
    return handled;
}

// Gives null for a widget that is not a WidgetLink, such as a plain Qt child widget.
TControl* ControlOfWidget(const QWidget* widget) {
    const auto* link = dynamic_cast<const WidgetLink*>(widget);
    return link != nullptr ? link->Control() : nullptr;
}

// Exceptions are shown and never rethrown, so none leaves a Qt event handler; anything that is not
// a std::exception is shown as an Exception with an empty message.
void CallGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(Exception(""));
    }
}

// ---- TControl ----

TControl::TControl(TComponent* AOwner, QWidget* widget) : TComponent(AOwner), itsWidget(widget) {
    // The widget stays hidden until the control has a parent, because ApplyVisible shows it only
    // then.
    widget->hide();
    // A font change made directly on this control stops it from following its parent's font.
    // Changes that ParentFontChanged makes set itsSettingParentFont, so they keep the link.
    itsFont.OnChange = [this](TObject*) {
        if (!itsSettingParentFont) {
            itsParentFont = false;
        }
        FontChanged();
    };
}

TControl::~TControl() {
    itsDestroying = true;
    if (itsParent != nullptr) {
        itsParent->RemoveControl(this);
        itsParent = nullptr;
    }
    if (itsWidget != nullptr) {
        // The link is cut before the widget is deleted, because Offer passes events only while it
        // still has a control.
        if (auto* link = dynamic_cast<WidgetLink*>(itsWidget.data())) {
            link->Detach();
        }
        delete itsWidget.data();
    }
}

QWidget* TControl::Widget() const {
    return itsWidget.data();
}

// Negative sizes clamp to zero. An unchanged rectangle returns early, which also ends the chain of
// calls when AlignControls sets a control to the bounds it already has. The backing image, the
// repaint and OnResize run only when the width or height changed; a move alone just reapplies the
// geometry.
void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    const bool resized = width != itsWidth || height != itsHeight;
    if (!resized && left == itsLeft && top == itsTop) {
        return;
    }
    itsLeft = left;
    itsTop = top;
    itsWidth = width;
    itsHeight = height;
    ApplyGeometry();
    if (resized) {
        ResizeBackingImage();
        Invalidate();
        Resize();
    }
    if (itsParent != nullptr && itsAlign != alNone) {
        // Passing this as the moved control puts it before equal-keyed siblings. During an
        // alignment pass the parent's itsAligning flag turns this call into a no-op.
        itsParent->AlignControls(this);
    }
}

// Takes bounds that the widget reports. It neither pushes them back to Qt nor realigns the parent,
// so a report cannot loop into another setGeometry.
void TControl::SizeChangedByWidget(int left, int top, int width, int height) {
    const bool resized = width != itsWidth || height != itsHeight;
    itsLeft = left;
    itsTop = top;
    itsWidth = width;
    itsHeight = height;
    if (resized) {
        ResizeBackingImage();
        Invalidate();
        Resize();
    }
}

// Used when the client area changes while the outer bounds stay the same, such as a form gaining a
// menu bar.
void TControl::ClientSizeChanged() {
    ResizeBackingImage();
    Invalidate();
    Resize();
}

TRect TControl::GetBoundsRect() const {
    return {itsLeft, itsTop, itsLeft + itsWidth, itsTop + itsHeight};
}

void TControl::ApplyGeometry() {
    if (itsWidget != nullptr) {
        itsWidget->setGeometry(itsLeft, itsTop, itsWidth, itsHeight);
    }
}

void TControl::SetAlign(TAlign align) {
    if (align == itsAlign) {
        return;
    }
    itsAlign = align;
    if (itsParent != nullptr) {
        PlaceAtStackEnd();
        itsParent->Realign();
    }
}

// A control that joins a stack of aligned controls goes to its end (the innermost place), as
// code builds layouts in order; ties keep the order in which the controls were placed.
void TControl::PlaceAtStackEnd() {
    // Bottom and right edges are negated so that the max picks the innermost sibling. For example,
    // alTop siblings at top 0 with height 20 and at top 20 with height 30 give end 50, so this
    // control's top becomes 50. Hidden siblings and siblings with another alignment are ignored.
    int end = 0;
    bool found = false;
    for (int i = 0; i < itsParent->ControlCount(); ++i) {
        const TControl* c = itsParent->GetControl(i);
        if (c == this || c->itsAlign != itsAlign || !c->itsVisible) {
            continue;
        }
        int edge = 0;
        switch (itsAlign) {
        case alTop:
            edge = c->itsTop + c->itsHeight;
            break;
        case alBottom:
            edge = -c->itsTop;
            break;
        case alLeft:
            edge = c->itsLeft + c->itsWidth;
            break;
        case alRight:
            edge = -c->itsLeft;
            break;
        default:
            return;
        }
        end = found ? std::max(end, edge) : edge;
        found = true;
    }
    // Only itsTop or itsLeft changes here. The widget gets the new place when SetParent applies
    // geometry or when the realign that follows moves it.
    if (!found) {
        return;
    }
    switch (itsAlign) {
    case alTop:
        itsTop = end;
        break;
    case alBottom:
        itsTop = -end - itsHeight;
        break;
    case alLeft:
        itsLeft = end;
        break;
    // Only alRight reaches this branch. Other alignments returned inside the loop or at the !found
    // check.
    default:
        itsLeft = -end - itsWidth;
        break;
    }
}

// Realigns only on a real change, because hidden aligned controls drop out of AlignControls'
// groups and the rest must close up.
void TControl::SetVisible(bool visible) {
    if (visible == itsVisible) {
        return;
    }
    itsVisible = visible;
    ApplyVisible();
    if (itsParent != nullptr && itsAlign != alNone) {
        itsParent->Realign();
    }
}

void TControl::ApplyVisible() {
    if (itsWidget != nullptr) {
        // Without a parent the widget would be a window of its own: keep it hidden.
        itsWidget->setVisible(itsVisible && itsParent != nullptr);
    }
}

bool TControl::Showing() const {
    return itsWidget != nullptr && itsWidget->isVisible();
}

// In Qt, a disabled widget also disables its child widgets; WidgetEvent checks the widget's
// enabled state rather than itsEnabled.
void TControl::SetEnabled(bool enabled) {
    itsEnabled = enabled;
    if (itsWidget != nullptr) {
        itsWidget->setEnabled(enabled);
    }
}

// Setting a colour, even the current one, stops the control from following its parent's colour.
void TControl::SetColor(TColor color) {
    itsParentColor = false;
    if (color == itsColor) {
        return;
    }
    itsColor = color;
    ColorChanged();
}

void TControl::SetParentColor(bool parentColor) {
    itsParentColor = parentColor;
    if (parentColor && itsParent != nullptr) {
        ParentColorChanged(itsParent->GetColor());
    }
}

// Only controls that follow their parent take the colour. An unchanged colour causes no repaint
// and is not passed further down.
void TControl::ParentColorChanged(TColor color) {
    if (itsParentColor && color != itsColor) {
        itsColor = color;
        ColorChanged();
    }
}

void TControl::ColorChanged() {
    Invalidate();
}

void TControl::SetParentFont(bool parentFont) {
    itsParentFont = parentFont;
    if (parentFont && itsParent != nullptr) {
        ParentFontChanged(itsParent->GetFont());
    }
}

// The OnChange handler set in the constructor checks itsSettingParentFont, so this Assign keeps
// itsParentFont true while it still calls FontChanged.
void TControl::ParentFontChanged(const TFont* font) {
    if (!itsParentFont) {
        return;
    }
    itsSettingParentFont = true;
    itsFont.Assign(font);
    itsSettingParentFont = false;
}

void TControl::FontChanged() {
    Invalidate();
}

void TControl::SetCaption(const std::string& caption) {
    if (caption == itsCaption) {
        return;
    }
    itsCaption = caption;
    CaptionChanged();
}

// The order matters. The control is removed from its old parent, its widget moves into the new
// parent's client widget, it inherits font and colour, and it is inserted. Only then is it placed
// at the end of its stack, measured against the existing siblings, and its geometry and visibility
// applied before the parent realigns.
void TControl::SetParent(TWinControl* parent) {
    if (parent == itsParent) {
        return;
    }
    if (parent == this) {
        throw Exception("A control cannot be its own parent");
    }
    if (itsParent != nullptr) {
        itsParent->RemoveControl(this);
    }
    itsParent = parent;
    if (itsWidget != nullptr) {
        itsWidget->setParent(parent != nullptr ? parent->ClientWidget() : nullptr);
    }
    if (parent != nullptr) {
        ParentFontChanged(parent->GetFont());
        ParentColorChanged(parent->GetColor());
        parent->InsertControl(this);
        if (itsAlign != alNone) {
            PlaceAtStackEnd();
        }
    }
    ApplyGeometry();
    ApplyVisible();
    if (parent != nullptr && itsAlign != alNone) {
        parent->Realign();
    }
}

// A top-level window goes through RequestWindow, where the platform's activation rules decide; a
// child widget is raised among its siblings.
void TControl::BringToFront() {
    if (itsWidget != nullptr && itsWidget->isWindow()) {
        RequestWindow(itsWidget, TWindowRequest::Raise);
    } else if (itsWidget != nullptr) {
        itsWidget->raise();
    }
}

void TControl::SendToBack() {
    if (itsWidget != nullptr) {
        itsWidget->lower();
    }
}

// The canvas callback asks for a widget update when drawing happens outside Paint. During
// PaintNow, itsPainting suppresses these per-draw updates and PaintNow issues a single update at
// the end. With opaque, WA_OpaquePaintEvent tells Qt not to clear the background, which the image
// covers completely. Canvas controls also take the mouse.
void TControl::CreateCanvas(bool opaque) {
    itsOpaque = opaque;
    itsImage = std::make_unique<QImage>();
    itsCanvas = std::make_unique<TCanvas>();
    itsCanvas->Attach(itsImage.get(), [this] {
        if (!itsPainting && itsWidget != nullptr) {
            itsWidget->update();
        }
    });
    if (opaque && itsWidget != nullptr) {
        itsWidget->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    SetHandlesMouse(true);
    ResizeBackingImage();
}

// Keeps the image at the client size. Old content is copied to the top-left with Source
// composition, so alpha is copied rather than blended, and new area is filled with the control's
// colour, or transparent. For example, growing from 100x50 to 120x50 keeps the picture and fills a
// 20-pixel strip. A zero width or height leaves a null image, which PaintToWidget skips.
void TControl::ResizeBackingImage() {
    if (itsImage == nullptr) {
        return;
    }
    const int width = std::max(0, GetClientWidth());
    const int height = std::max(0, GetClientHeight());
    if (width == itsImage->width() && height == itsImage->height()) {
        return;
    }
    if (width == 0 || height == 0) {
        *itsImage = QImage();
        return;
    }
    QImage resized(width, height,
                   itsOpaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (itsOpaque) {
        resized.fill(ToQColor(itsColor));
    } else {
        resized.fill(Qt::transparent);
    }
    if (!itsImage->isNull()) {
        QPainter painter(&resized);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, *itsImage);
    }
    *itsImage = resized;
}

void TControl::Invalidate() {
    itsDirty = true;
    if (itsWidget != nullptr) {
        itsWidget->update();
    }
    if (auto* container = dynamic_cast<TWinControl*>(this)) {
        // Painting controls without children of their own are part of this surface and are
        // repainted with it; containers repaint only when asked themselves.
        for (int i = 0; i < container->ControlCount(); ++i) {
            TControl* child = container->GetControl(i);
            // Children that are already dirty are skipped, so repeated Invalidate calls do no
            // extra work.
            if (child->itsCanvas != nullptr && !child->itsDirty &&
                dynamic_cast<TWinControl*>(child) == nullptr) {
                child->Invalidate();
            }
        }
    }
}

// A paint requested during Paint is ignored. The dirty flag is cleared before Paint, so an
// Invalidate made inside Paint leaves the control dirty for the next pass. itsPainting is reset if
// Paint throws, and the exception is rethrown.
void TControl::PaintNow() {
    if (itsCanvas == nullptr || itsPainting) {
        return;
    }
    ResizeBackingImage();
    itsDirty = false;
    itsPainting = true;
    try {
        Paint();
    } catch (...) {
        itsPainting = false;
        throw;
    }
    itsPainting = false;
    if (itsWidget != nullptr) {
        itsWidget->update();
    }
}

// Redraws dirty images now instead of waiting for a paint event, then recurses into every child,
// including nested containers.
void TControl::Update() {
    if (itsDirty) {
        PaintNow();
    }
    if (auto* container = dynamic_cast<TWinControl*>(this)) {
        for (int i = 0; i < container->ControlCount(); ++i) {
            container->GetControl(i)->Update();
        }
    }
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

void TControl::Click() {
    if (OnClick) {
        // A copy, so that a handler may destroy the control (and with it OnClick) as it runs.
        const TNotifyEvent handler = OnClick;
        handler(this);
    }
}

void TControl::DblClick() {
    if (OnDblClick) {
        OnDblClick(this);
    }
}

void TControl::Resize() {
    if (OnResize) {
        OnResize(this);
    }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) {
        OnMouseDown(this, button, shift, x, y);
    }
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) {
        OnMouseUp(this, button, shift, x, y);
    }
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) {
        OnMouseMove(this, shift, x, y);
    }
}

// A container draws its canvas on its client widget. WidgetEvent compares against this target so
// that a paint event on any other widget is not drawn on.
QWidget* TControl::PaintTarget() const {
    if (const auto* container = dynamic_cast<const TWinControl*>(this)) {
        return container->ClientWidget();
    }
    return itsWidget.data();
}

// Drawing is lazy: a dirty control redraws its image when the paint event arrives, and the image
// is then copied to the target's origin.
void TControl::PaintToWidget(QWidget* target) {
    if (itsDirty) {
        PaintNow();
    }
    if (itsImage == nullptr || itsImage->isNull()) {
        return;
    }
    QPainter painter(target);
    painter.drawImage(0, 0, *itsImage);
}

// WidgetEvent passes only mouse event types here. Only a left press followed by a left release
// inside the bounds clicks; for an 80x20 control, a release at (85,10) gives MouseUp but no Click.
// Right and middle presses leave itsMousePressed alone.
bool TControl::HandleMouse(QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const int x = static_cast<int>(mouse->position().x());
    const int y = static_cast<int>(mouse->position().y());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            itsMousePressed = true;
        }
        MouseDown(ButtonOf(mouse->button()), ShiftOf(mouse->modifiers(), mouse->buttons()), x, y);
        return true;
    case QEvent::MouseButtonDblClick:
        // Clearing the pressed flag means the release that follows a double click produces no
        // Click. DblClick comes before a MouseDown that carries ssDouble.
        itsMousePressed = false;
        DblClick();
        MouseDown(ButtonOf(mouse->button()),
                  ShiftOf(mouse->modifiers(), mouse->buttons()) | ssDouble, x, y);
        return true;
    case QEvent::MouseButtonRelease: {
        const bool click = itsMousePressed && mouse->button() == Qt::LeftButton;
        if (mouse->button() == Qt::LeftButton) {
            itsMousePressed = false;
        }
        MouseUp(ButtonOf(mouse->button()), ShiftOf(mouse->modifiers(), mouse->buttons()), x, y);
        if (click && x >= 0 && y >= 0 && x < itsWidth && y < itsHeight) {
            Click();
        }
        return true;
    }
    case QEvent::MouseMove:
        MouseMove(ShiftOf(mouse->modifiers(), mouse->buttons()), x, y);
        return true;
    default:
        return false;
    }
}

// Paint events are handled only for canvas controls on their paint target. Mouse events are
// handled only when itsHandlesMouse is set; otherwise false is returned and the event is not
// taken.
bool TControl::WidgetEvent(QWidget* widget, QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
        if (itsCanvas != nullptr && widget == PaintTarget()) {
            PaintToWidget(widget);
            return true;
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        if (!itsHandlesMouse) {
            return false;
        }
        if (!widget->isEnabled()) {
            return true; // a disabled control (or one on a disabled parent) takes no input
        }
        return HandleMouse(event);
    default:
        return false;
    }
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* AOwner) : TWinControl(AOwner, new BridgedWidget(this)) {
    // Its clicks are its own: they do not pass on to the parent.
    SetHandlesMouse(true);
}

TWinControl::TWinControl(TComponent* AOwner, QWidget* widget) : TControl(AOwner, widget) {
    // Autofill paints the widget with the palette's Window colour, which ApplyBackground sets from
    // the control's colour, so a container has a background without any canvas.
    widget->setAutoFillBackground(true);
    ApplyBackground();
}

TWinControl::~TWinControl() {
    SetDestroying();
    // The controls placed on this one go with it (each leaves its owner as it goes).
    while (!itsControls.empty()) {
        // Each child's destructor calls RemoveControl on this container, which shrinks itsControls
        // so the loop ends. SetDestroying keeps those removals from realigning.
        delete itsControls.back();
    }
}

void TWinControl::InsertControl(TControl* control) {
    itsControls.push_back(control);
}

// A control that is not in the list is ignored. Removing an aligned control realigns the others
// into its space, unless this container is being destroyed.
void TWinControl::RemoveControl(TControl* control) {
    auto it = std::find(itsControls.begin(), itsControls.end(), control);
    if (it == itsControls.end()) {
        return;
    }
    itsControls.erase(it);
    if (!Destroying() && control->GetAlign() != alNone) {
        Realign();
    }
}

void TWinControl::EnableAlign() {
    // Realigns only when the count drops to zero; a call while the count is already zero does
    // nothing.
    if (itsAlignDisabled > 0 && --itsAlignDisabled == 0) {
        Realign();
    }
}

void TWinControl::Realign() {
    AlignControls(nullptr);
}

// moved: a control placed by code, which goes before the controls it ties with.
void TWinControl::AlignControls(const TControl* moved) {
    // itsAligning keeps the SetBounds calls below from re-entering through their own AlignControls
    // request.
    if (itsAlignDisabled > 0 || itsAligning || Destroying()) {
        return;
    }
    itsAligning = true;
    // The area shrinks as each control takes its strip. Because top and bottom controls come
    // first, they span the full width and left and right controls fit between them. For example,
    // with a 400x300 client, a 30-high top control and a 20-high bottom control leave rows 30 to
    // 280, so a 100-wide left control gets (0,30,100,250).
    TRect area = GetClientRect();
    AdjustClientRect(area);
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> group;
        for (TControl* control : itsControls) {
            if (control->GetAlign() == align && control->GetVisible()) {
                group.push_back(control);
            }
        }
        // Stacking order: by position towards the side the controls stack from.
        auto key = [align](const TControl* c) {
            switch (align) {
            case alTop:
                return c->GetTop();
            case alBottom:
                return -(c->GetTop() + c->GetHeight());
            case alLeft:
                return c->GetLeft();
            case alRight:
                return -(c->GetLeft() + c->GetWidth());
            default:
                return 0;
            }
        };
        std::stable_sort(group.begin(), group.end(), [&](const TControl* a, const TControl* b) {
            // In the pair, the moved control compares as false, which is less than true, so it
            // sorts before controls with an equal key. stable_sort keeps the itsControls order for
            // other ties.
            return std::pair(key(a), a != moved) < std::pair(key(b), b != moved);
        });
        for (TControl* c : group) {
            const int h = c->GetHeight();
            const int w = c->GetWidth();
            switch (align) {
            case alTop:
                c->SetBounds(area.Left, area.Top, area.Width(), h);
                area.Top += h;
                break;
            case alBottom:
                c->SetBounds(area.Left, area.Bottom - h, area.Width(), h);
                area.Bottom -= h;
                break;
            case alLeft:
                // Left and right controls keep their width, while top and bottom controls keep
                // their height. The clamp keeps sizes at zero when the controls add up to more
                // than the client area.
                c->SetBounds(area.Left, area.Top, w, std::max(0, area.Height()));
                area.Left += w;
                break;
            case alRight:
                c->SetBounds(area.Right - w, area.Top, w, std::max(0, area.Height()));
                area.Right -= w;
                break;
            default:
                // Every visible alClient control gets the same remaining area, so they overlap.
                c->SetBounds(area.Left, area.Top, std::max(0, area.Width()),
                             std::max(0, area.Height()));
                break;
            }
        }
    }
    itsAligning = false;
}

void TWinControl::Resize() {
    // Children are laid out before OnResize runs, so the handler sees them in their new places.
    Realign();
    TControl::Resize();
}

void TWinControl::FontChanged() {
    TControl::FontChanged();
    for (TControl* control : itsControls) {
        control->ParentFontChanged(GetFont());
    }
}

void TWinControl::ColorChanged() {
    // The container repaints and its background is updated before children that follow its colour
    // take it on.
    TControl::ColorChanged();
    ApplyBackground();
    for (TControl* control : itsControls) {
        control->ParentColorChanged(GetColor());
    }
}

void TWinControl::ApplyBackground() {
    QWidget* client = ClientWidget();
    if (client == nullptr) {
        return;
    }
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, ToQColor(GetColor()));
    client->setPalette(palette);
}

void TWinControl::SetFocus() {
    QWidget* widget = Widget();
    if (widget == nullptr) {
        return;
    }
    // A visible top-level window is activated first, subject to RequestWindow's rules; focus is
    // then set on the widget either way.
    if (widget->isWindow() && widget->isVisible()) {
        RequestWindow(widget, TWindowRequest::Activate); // a form takes the keyboard as a whole
    }
    widget->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const {
    return Widget() != nullptr && Widget()->hasFocus();
}

bool TWinControl::CanFocus() const {
    // Showing requires the widget to be visible, which in Qt means its ancestors are visible too.
    return Widget() != nullptr && Widget()->isEnabled() && Showing();
}

char TWinControl::KeyPress(char key) {
    if (OnKeyPress) {
        OnKeyPress(this, key);
    }
    return key;
}

bool TWinControl::WidgetEvent(QWidget* widget, QEvent* event) {
    if (event->type() == QEvent::KeyPress && widget->isEnabled()) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // OnKeyDown receives the key by reference. A handler that sets it to 0 marks the key as
        // taken, and KeyPress is then skipped.
        if (OnKeyDown) {
            uint16_t key = static_cast<uint16_t>(keyEvent->key());
            OnKeyDown(this, key, ShiftOf(keyEvent->modifiers(), Qt::NoButton));
            if (key == 0) {
                return true;
            }
        }
        const char typed = KeyCharOf(keyEvent);
        // KeyPress returning 0 also takes the key. Otherwise false is returned and the key is not
        // taken.
        if (typed != 0 && KeyPress(typed) == 0) {
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyRelease && OnKeyUp && widget->isEnabled()) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        uint16_t key = static_cast<uint16_t>(keyEvent->key());
        OnKeyUp(this, key, ShiftOf(keyEvent->modifiers(), Qt::NoButton));
        // As with key-down, a handler that zeroes the key marks the release as taken.
        return key == 0;
    }
    return TControl::WidgetEvent(widget, event);
}

// ---- TGraphicControl, TCustomControl ----

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner, new BridgedWidget(this)) {
    // A transparent canvas lets the parent's surface show wherever the control does not draw.
    CreateCanvas(false);
}

TCustomControl::TCustomControl(TComponent* AOwner)
    : TCustomControl(AOwner, new BridgedWidget(this)) {}

TCustomControl::TCustomControl(TComponent* AOwner, QWidget* widget) : TWinControl(AOwner, widget) {
    // Autofill is off because the opaque canvas covers the whole client area.
    widget->setAutoFillBackground(false);
    CreateCanvas(true);
}

// The default drawing fills the client area with the control's colour using a solid brush.
void TCustomControl::Paint() {
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(GetColor());
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->FillRect(GetClientRect());
}

} // namespace tk
