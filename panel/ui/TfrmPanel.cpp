/*
 * Shows the meter's control panel as a window: a fixed-size picture of the meter, with labels and
 * images laid over it as the display and keys that send key commands over MeterLink. The set…
 * methods at the end each show, hide or change one display element from values taken from live
 * readings. The window can sit in a QMdiArea as a frameless child or stand alone; hookSubWindow
 * follows reparenting, and a press on the picture or on a digit drags the window like a title bar.
 * Closing goes through closeEvent, which postpones itself while a MAX/MIN blink tick runs, and
 * then through FormClose, which runs once and reports through onClosed.
 */
#include "panel/ui/TfrmPanel.h"
#include "app/Catalogue.h"

#include "app/WindowTexts.h"
#include "link/MeterLink.h"
#include "link/Protocol.h"
#include "link/SerialPort.h"
#include "panel/ui/PanelArtwork.h"
#include "panel/ui/PanelImages.h"
#include "panel/ui/PanelKeys.h"
#include "panel/ui/PanelLayout.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <cstring>

namespace L = PanelLayout;

namespace {
// How often a close request that arrived during a MAX/MIN blink tick is tried again.
constexpr int CloseRetryMs = 10;
}

// MaxMinKey gets the blink timer and callbacks for sending a key and showing a message, so it
// works without reaching into the window.
TfrmPanel::TfrmPanel(MeterLink &link, LinkState &state, const QList<QPixmap> &lcdImages, QWidget *parent)
    : QWidget(parent), m_link(link), m_state(state), m_lcdImages(lcdImages),
      m_mmaTimer(MaxMinKey::TimerIntervalMs, [this] { MMATimerTimer(); }),
      m_maxMinKey(m_mmaTimer, state, m_clock, [this](char c) { sendCommand(c); },
                  [this](const QString &text) { message(text); })
{
    setObjectName(QStringLiteral("frmPanel"));
    setWindowTitle(QStringLiteral("Gerätesteuerung"));
    // An accepted close deletes the window, which is why closeEvent must not accept while a blink
    // tick is still changing its labels.
    setAttribute(Qt::WA_DeleteOnClose);
    // The picture fixes the size; subWindowStateChanged keeps the window from being maximised.
    setFixedSize(L::ClientSize);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, PanelArtwork::surroundColour());
    setPalette(pal);
    setAutoFillBackground(true);

    // The display is built before the keys. Qt stacks later child widgets above earlier ones, so
    // the keys lie over the picture and the labels.
    createDisplay();
    createKeys();
    applyWindowTexts(this, QStringLiteral("TfrmPanel"));
    // A new panel starts from its design state; the next live frame draws all of it.
    m_state.PanelRefresh = true;
}

TfrmPanel::~TfrmPanel() = default;

// ---------------------------------------------------------------------------------------------
// Building the window.

QLabel *TfrmPanel::addLabel(const char *name, const QRect &geometry, const QString &text, const QFont &font)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, PanelArtwork::lcdInk());
    label->setPalette(pal);
    // The picture beneath takes the mouse, so the panel is moved by its display as well.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel *TfrmPanel::addImage(const char *name, const QRect &geometry, const QPixmap &pixmap)
{
    auto *image = new QLabel(this);
    image->setObjectName(QLatin1String(name));
    image->setGeometry(geometry);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setPixmap(pixmap);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    return image;
}

void TfrmPanel::createDisplay()
{
    using PanelArtwork::legendFont;
    imgPanel = addImage("imgPanel", L::PictureRect, panelImage(QStringLiteral("imgPanel")));
    // The picture is the one image that takes the mouse, for dragging in eventFilter, so
    // addImage's transparency is undone here.
    imgPanel->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // The pixmap covers the whole label, so Qt need not paint the background beneath it first.
    imgPanel->setAttribute(Qt::WA_OpaquePaintEvent);
    imgPanel->installEventFilter(this);

    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "MainD" + QByteArray::number(i + 1);
        // The digits start without a pixmap; the first reading, forced by PanelRefresh, sets them.
        MainD[i] = addImage(name.constData(), QRect(QPoint(L::DigitX[i], L::DigitY), L::DigitSize), QPixmap());
        // The digits cover part of the picture, so they catch the mouse too and let the window be
        // dragged by them.
        MainD[i]->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        MainD[i]->installEventFilter(this);
    }
    imgPoint = addImage("imgPoint", L::Point, panelImage(QStringLiteral("imgPoint")));

    lblMAX = addLabel("lblMAX", L::MAX, QStringLiteral("MAX"), legendFont(9));
    lblMIN = addLabel("lblMIN", L::MIN, QStringLiteral("MIN"), legendFont(9));
    // Legends that depend on the reading start hidden until a reading shows them.
    lblMAX->hide();
    lblMIN->hide();
    lblFAST = addLabel("lblFAST", L::FAST, QStringLiteral("FAST"), legendFont(9));
    lbldBA = addLabel("lbldBA", L::dBA, QStringLiteral("dBA"), legendFont(13));
    lblREC = addLabel("lblREC", L::REC, QString(), legendFont(10));
    lblTime = addLabel("lblTime", L::Time, QString(), legendFont(10, false));
    lblDate = addLabel("lblDate", L::Date, QString(), legendFont(10, false));
    lblReadNo = addLabel("lblReadNo", L::ReadNo, QString(), legendFont(11));
    imgREAD = addImage("imgREAD", L::READ, panelImage(QStringLiteral("imgREAD")));
    lblReadNo->hide();
    imgREAD->hide();
    imgUNDER = addImage("imgUNDER", L::UNDER, panelImage(QStringLiteral("imgUNDER")));
    imgOVER = addImage("imgOVER", L::OVER, panelImage(QStringLiteral("imgOVER")));
    imgUNDER->hide();
    imgOVER->hide();
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "imgBatBar" + QByteArray::number(i);
        // The four battery images share one rectangle; setBatteryBar shows at most one of them.
        imgBatBar[i] = addImage(name.constData(), L::BatBar, panelImage(QString::fromLatin1(name)));
        imgBatBar[i]->hide();
    }
    imgAutoOff = addImage("imgAutoOff", L::AutoOff, panelImage(QStringLiteral("imgAutoOff")));
    imgAutoOff->hide();
    imgColorBar = addImage("imgColorBar", L::ColorBar, panelImage(QStringLiteral("imgColorBar")));
    imgColorBar->setAttribute(Qt::WA_OpaquePaintEvent);
    // The scale's ends match levelBarWidth: 30 dB gives 1 pixel, and 130 dB gives the full 101.
    lblRangeLow = addLabel("lblRangeLow", L::RangeLow, QStringLiteral("30"), legendFont(8));
    lblRangeHigh = addLabel("lblRangeHigh", L::RangeHigh, QStringLiteral("130"), legendFont(8));

    QFont arial;
    // The families are tried in order when Arial is not installed.
    arial.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                       QStringLiteral("Helvetica")});
    arial.setPixelSize(16);
    arial.setBold(true);
    const QString noConnection = LoadStr(6);
    // A substitute for Arial may be wider; narrow it so the text keeps within its field.
    const int advance = QFontMetrics(arial).horizontalAdvance(noConnection);
    if (advance > L::NoConnection.width())
        arial.setStretch(qMax(50, L::NoConnection.width() * 100 / advance));
    lblNoConnection = addLabel("lblNoConnection", L::NoConnection, noConnection, arial);
    QPalette red = lblNoConnection->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblNoConnection->setPalette(red);
    lblNoConnection->hide();

    lblSegTIME = addLabel("lblSegTIME", L::SegTIME, LoadStr(10), legendFont(8));
    Image1 = addImage("Image1", QRect(0, 0, 0, 0), QPixmap());
    img321Bottom = addImage("img321Bottom", QRect(QPoint(L::DigitX[0], L::DigitY), QSize(74, 28)), QPixmap());
    imgMask1 = addImage("imgMask1", L::LcdGlass, QPixmap());
    // These four are created but kept hidden; setConnectedLook hides two of them again.
    for (QLabel *hidden : {lblSegTIME, Image1, img321Bottom, imgMask1})
        hidden->hide();
}

void TfrmPanel::createKeys()
{
    using Handler = void (TfrmPanel::*)();
    struct Binding {
        const char *name;
        Handler handler;
    };
    // Maps layout names to click handlers. A key whose name is missing here is still created, but
    // a click on it does nothing.
    static constexpr Binding bindings[] = {
        {"btnPower", &TfrmPanel::btnPowerClick},   {"btnLevel", &TfrmPanel::btnLevelClick},
        {"btnRECALL", &TfrmPanel::btnRECALLClick}, {"btnREC", &TfrmPanel::btnRECClick},
        {"btnMEM", &TfrmPanel::btnMEMClick},       {"btnDown", &TfrmPanel::btnDownClick},
        {"Label1", &TfrmPanel::Label1Click},       {"btnINTV", &TfrmPanel::btnINTVClick},
        {"btnBackLight", &TfrmPanel::btnBackLightClick}, {"btnAC", &TfrmPanel::btnACClick},
        {"btnFast", &TfrmPanel::btnFastClick},
    };
    for (const L::Place &place : L::Keys) {
        const QString name = QLatin1String(place.name);
        // MAX/MIN needs both press and release, so it is a HoldKey whose two signals reach
        // MaxMinKey separately.
        if (name == QLatin1String("btnMaxMin")) {
            auto *key = new HoldKey(name, place.rect, this);
            key->setToolTip(windowText(QStringLiteral("TfrmPanel"), "btnMaxMin"));
            connect(key, &HoldKey::mouseDown, this, &TfrmPanel::btnMaxMinMouseDown);
            connect(key, &HoldKey::mouseUp, this, &TfrmPanel::btnMaxMinMouseUp);
            continue;
        }
        auto *key = new PanelKey(name, place.rect, this);
        for (const Binding &b : bindings) {
            if (std::strcmp(b.name, place.name) == 0)
                connect(key, &QAbstractButton::clicked, this, b.handler);
        }
    }
    // Entry 0 of TitleButtons is the minimise button and entry 1 the close button, standing in for
    // the title bar the frameless window lacks.
    auto *minimise = new TitleButton(QLatin1String(L::TitleButtons[0].name), L::TitleButtons[0].rect,
                                     TitleButton::Glyph::Minimise, this);
    auto *close = new TitleButton(QLatin1String(L::TitleButtons[1].name), L::TitleButtons[1].rect,
                                  TitleButton::Glyph::Close, this);
    connect(minimise, &QAbstractButton::clicked, this, &TfrmPanel::SpeedButton1Click);
    connect(close, &QAbstractButton::clicked, this, &TfrmPanel::SpeedButton2Click);
}

// ---------------------------------------------------------------------------------------------
// The workspace child window.

Qt::WindowFlags TfrmPanel::subWindowFlags()
{
    return Qt::SubWindow | Qt::FramelessWindowHint;
}

QMdiSubWindow *TfrmPanel::addToWorkspace(QMdiArea *area)
{
    QMdiSubWindow *sub = area->addSubWindow(this, subWindowFlags());
    sub->setWindowTitle(windowTitle());
    // Frameless, so the sub window's geometry equals the client size, placed at the workspace's
    // origin.
    sub->setGeometry(QRect(QPoint(0, 0), L::ClientSize));
    sub->show();
    return sub;
}

void TfrmPanel::hookSubWindow()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // Called on every ParentChange; a repeat for the same sub window returns here, so its signals
    // are never connected twice.
    if (!sub || sub == m_subWindow)
        return;
    m_subWindow = sub;
    connect(sub, &QMdiSubWindow::aboutToActivate, this, &TfrmPanel::FormActivate);
    connect(sub, &QMdiSubWindow::windowStateChanged, this, &TfrmPanel::subWindowStateChanged);
}

// A child window without a title bar shrinks to nothing when minimised; while minimised the panel
// gets a title bar with its caption, so it can be found and restored in the workspace.
void TfrmPanel::setSubWindowTitled(bool titled)
{
    QMdiSubWindow *sub = m_subWindow;
    // Nothing to do when the frame already matches, a frameless window being the untitled state.
    if (!sub || bool(sub->windowFlags() & Qt::FramelessWindowHint) == !titled)
        return;
    const QPoint pos = sub->pos();
    // Changing the window flags hides a widget in Qt, so its visibility is noted and restored
    // below.
    const bool visible = sub->isVisible();
    sub->setWindowFlags(titled ? Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                     | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                     | Qt::WindowCloseButtonHint
                               : subWindowFlags());
    // Back to frameless, the frame is gone and the size is reset to the client size at the old
    // position; a titled window keeps the size it is given.
    if (!titled)
        sub->setGeometry(QRect(pos, L::ClientSize));
    if (visible)
        sub->show();
}

void TfrmPanel::subWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState)
{
    if (newState & Qt::WindowMaximized) {
        // The panel has one size only.
        m_subWindow->showNormal();
        return;
    }
    if ((newState & Qt::WindowMinimized) && (m_subWindow->windowFlags() & Qt::FramelessWindowHint)) {
        // Minimised by other means than SpeedButton1 (the workspace, the window list).
        setSubWindowTitled(true);
        // Minimised again after the flag change, which had undone the visible state.
        m_subWindow->showMinimized();
        return;
    }
    // Restoring from minimised, by any means, drops the title bar again.
    if ((oldState & Qt::WindowMinimized) && !(newState & Qt::WindowMinimized))
        setSubWindowTitled(false);
}

QWidget *TfrmPanel::moveTarget()
{
    if (m_subWindow)
        return m_subWindow;
    return window();
}

bool TfrmPanel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        hookSubWindow();
        break;
    case QEvent::WindowActivate:
        // A panel of its own (not in a workspace) is activated like any window.
        if (!m_subWindow && isWindow())
            FormActivate();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TfrmPanel::FormActivate()
{
    if (onActivated)
        onActivated();
}

void TfrmPanel::closeEvent(QCloseEvent *event)
{
    // FormCloseQuery: a MAX/MIN blink tick may be running further up this thread (it shows and
    // hides labels of this window). Waiting for it here could never end, so the close is tried
    // again once the tick has returned.
    if (m_state.MaxMinBusy) {
        // Ignoring keeps the window open; closePanel retries after CloseRetryMs, once the tick has
        // returned.
        event->ignore();
        QTimer::singleShot(CloseRetryMs, this, &TfrmPanel::closePanel);
        return;
    }
    event->accept();
    FormClose();
}

void TfrmPanel::FormClose()
{
    // closePanel checks m_closed as well, so a retry timer that fires after a finished close does
    // nothing.
    if (m_closed)
        return;
    m_closed = true;
    // The MAX/MIN key's timer is stopped so that none of its ticks reaches the window after it
    // closes.
    m_mmaTimer.setEnabled(false);
    if (onClosed)
        onClosed();
}

void TfrmPanel::closePanel()
{
    if (m_closed)
        return;
    // In a workspace the sub window is closed, so its frame goes away along with the panel.
    if (m_subWindow)
        m_subWindow->close();
    else
        close();
}

// Moving the window: a left press on the picture or a digit grabs it like a title bar.
bool TfrmPanel::eventFilter(QObject *watched, QEvent *event)
{
    const bool picture = watched == imgPanel || watched == MainD[0] || watched == MainD[1]
                         || watched == MainD[2] || watched == MainD[3];
    if (!picture)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        // Other buttons are not consumed and pass through to the widget.
        if (me->button() != Qt::LeftButton)
            return false;
        QWidget *target = moveTarget();
        // A window of its own is moved by the window system.
        if (target == this && isWindow() && windowHandle() && windowHandle()->startSystemMove())
            return true;
        m_dragging = true;
        m_dragStartGlobal = me->globalPosition().toPoint();
        m_dragStartPos = target->pos();
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            return false;
        auto *me = static_cast<QMouseEvent *>(event);
        // Pressed at (500,300) with the window at (40,20), then moved to (530,310): the window
        // goes to (70,30).
        moveTarget()->move(m_dragStartPos + (me->globalPosition().toPoint() - m_dragStartGlobal));
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return false;
        m_dragging = false;
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Keys.

void TfrmPanel::sendCommand(char command)
{
    // The keys send whether connected or not; a failed exchange ends without a message.
    quietly([&] { m_link.SendCommand(command); });
}

// Like sendCommand but goes through MeterLink::SendPlain; the Level, BackLight and Down keys use
// it.
void TfrmPanel::sendPlain(char command)
{
    quietly([&] { m_link.SendPlain(command); });
}

void TfrmPanel::message(const QString &text)
{
    // Without a showMessage handler the text appears in a message box over the panel.
    if (showMessage)
        showMessage(text);
    else
        QMessageBox::information(this, windowTitle(), text);
}

void TfrmPanel::btnFastClick() { sendCommand(Protocol::Command::KeyFast); }
void TfrmPanel::btnACClick() { sendCommand(Protocol::Command::KeyWeighting); }
void TfrmPanel::btnRECClick() { sendCommand(Protocol::Command::KeyRecord); }
void TfrmPanel::btnLevelClick() { sendPlain(Protocol::Command::KeyLevel); }
void TfrmPanel::btnBackLightClick() { sendPlain(Protocol::Command::KeyBackLight); }
void TfrmPanel::btnINTVClick() { sendCommand(Protocol::Command::KeyInterval); }
void TfrmPanel::btnMEMClick() { sendCommand(Protocol::Command::KeyMemory); }
void TfrmPanel::btnRECALLClick() { sendCommand(Protocol::Command::KeyRecall); }
void TfrmPanel::Label1Click() { sendCommand(Protocol::Command::KeySet); }
void TfrmPanel::btnDownClick() { sendPlain(Protocol::Command::KeyDown); }
// The power key closes the panel instead of sending a command.
void TfrmPanel::btnPowerClick() { closePanel(); }
void TfrmPanel::SpeedButton2Click() { closePanel(); }

void TfrmPanel::SpeedButton1Click()
{
    if (m_subWindow) {
        // Titled before minimising, so subWindowStateChanged finds a frame already present and
        // leaves the window as it is.
        setSubWindowTitled(true);
        m_subWindow->showMinimized();
    } else
        showMinimized();
}

void TfrmPanel::btnMaxMinMouseDown() { m_maxMinKey.mouseDown(); }
void TfrmPanel::btnMaxMinMouseUp() { m_maxMinKey.mouseUp(); }
void TfrmPanel::MMATimerTimer() { m_maxMinKey.timerTick(); }

// ---------------------------------------------------------------------------------------------
// Display.

void TfrmPanel::setNoConnection(bool shown)
{
    lblNoConnection->setVisible(shown);
}

void TfrmPanel::setConnectedLook()
{
    // The two covers hide when a connection exists; the REC legend is emptied until a reading sets
    // it, and the clock is shown.
    img321Bottom->hide();
    imgMask1->hide();
    lblREC->setText(QString());
    lblTime->show();
    lblDate->show();
}

void TfrmPanel::setClockVisible(bool visible)
{
    lblTime->setVisible(visible);
    lblDate->setVisible(visible);
}

void TfrmPanel::setRecallShown(bool shown)
{
    lblReadNo->setVisible(shown);
    imgREAD->setVisible(shown);
}

void TfrmPanel::setReadNo(const QString &text) { lblReadNo->setText(text); }
void TfrmPanel::setTimeText(const QString &text) { lblTime->setText(text); }
void TfrmPanel::setDateText(const QString &text) { lblDate->setText(text); }

void TfrmPanel::setDigit(int place, int imageIndex)
{
    // A place outside 0..3 is ignored.
    if (place < 0 || place > 3)
        return;
    // An index with no image clears the place; 10, for instance, gives a blank place unless an
    // eleventh image is loaded.
    if (imageIndex >= 0 && imageIndex < m_lcdImages.size())
        MainD[place]->setPixmap(m_lcdImages.at(imageIndex));
    else
        MainD[place]->clear();
}

void TfrmPanel::setMaxShown(bool shown) { lblMAX->setVisible(shown); }
void TfrmPanel::setMinShown(bool shown) { lblMIN->setVisible(shown); }
void TfrmPanel::setRecText(const QString &text) { lblREC->setText(text); }
void TfrmPanel::setAutoOffShown(bool shown) { imgAutoOff->setVisible(shown); }
void TfrmPanel::setFastText(const QString &text) { lblFAST->setText(text); }
void TfrmPanel::setWeightingText(const QString &text) { lbldBA->setText(text); }
void TfrmPanel::setUnderShown(bool shown) { imgUNDER->setVisible(shown); }
void TfrmPanel::setOverShown(bool shown) { imgOVER->setVisible(shown); }

void TfrmPanel::setBatteryBar(int level)
{
    // Levels 0 to 3 show that one bar; any other value, such as 5, hides all four.
    for (int i = 0; i < 4; ++i)
        imgBatBar[i]->setVisible(i == level);
}

void TfrmPanel::setBarWidth(int pixels)
{
    // A width of 0 or less, such as -1 from a level of 28 dB, hides the bar.
    if (pixels <= 0) {
        imgColorBar->hide();
        return;
    }
    // The left edge and the height stay fixed while the width changes. The pixmap is aligned to
    // the top left, so a 51-pixel bar shows the colour image's first 51 pixels.
    imgColorBar->setGeometry(L::ColorBar.x(), L::ColorBar.y(), pixels, L::ColorBar.height());
    imgColorBar->show();
}
