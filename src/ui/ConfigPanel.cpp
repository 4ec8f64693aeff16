#include "ConfigPanel.h"

#include "FieldBinding.h"
#include "NamedControls.h"
#include "ShortcutEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavlin {

ConfigPanel::ConfigPanel(AppState& state, QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(1, 1);

    auto* level1 = numberField(QStringLiteral("txt_Level1"), LevelLength, this);
    auto* level3 = numberField(QStringLiteral("txt_Level3"), LevelLength, this);
    auto* text1 = numberField(QStringLiteral("Text1"), Text1Length, this);

    auto* emergency =
        namedLabel(QStringLiteral("lbl_Emergency"), QStringLiteral("Nivel de emergencia:"), this);
    emergency->setBuddy(level1);
    auto* optimal =
        namedLabel(QStringLiteral("lbl_Optimal"), QStringLiteral("Nivel optimo:"), this);
    optimal->setBuddy(level3);

    grid->addWidget(namedPicture(QStringLiteral("Image4"), QStringLiteral(":/assets/tray_red.png"),
                                 QSize(16, 16), this),
                    0, 0);
    grid->addWidget(emergency, 0, 1);
    grid->addWidget(level1, 0, 2);
    grid->addWidget(namedLabel(QStringLiteral("Label9"), QStringLiteral("%"), this), 0, 3);
    grid->addWidget(namedPicture(QStringLiteral("Image6"),
                                 QStringLiteral(":/assets/tray_green.png"), QSize(16, 16), this),
                    1, 0);
    grid->addWidget(optimal, 1, 1);
    grid->addWidget(level3, 1, 2);
    grid->addWidget(namedLabel(QStringLiteral("Label10"), QStringLiteral("%"), this), 1, 3);

    static const char* const checkCaptions[3] = {
        "Optimizar memoria tras alcanzar el nivel de emergencia:",
        "Iniciar autom\u00e1ticamente al arranque", "Minimizado"};
    QCheckBox* check[3] = {};
    for (int i = 0; i < 3; ++i) {
        check[i] = new QCheckBox(QString::fromUtf8(checkCaptions[i]), this);
        check[i]->setObjectName(QStringLiteral("Check%1").arg(i + 1));
    }
    // The caption of Check1 is long in most languages: its field stands below it, in the
    // column of the level fields.
    grid->addWidget(check[0], 2, 0, 1, 4);
    grid->addWidget(text1, 3, 2);
    auto* unit = namedLabel(QStringLiteral("Label14"), QStringLiteral("MB"), this);
    unit->setBuddy(text1);
    grid->addWidget(unit, 3, 3);
    grid->addWidget(check[1], 4, 0, 1, 4);
    grid->addWidget(check[2], 5, 0, 1, 4);
    // The options of the second options file.
    auto* loadInIcon =
        new QCheckBox(QStringLiteral("Show the memory load in the tray &icon"), this);
    loadInIcon->setObjectName(QStringLiteral("chkLoadInIcon"));
    auto* quiet = new QCheckBox(QStringLiteral("&Quiet: no notifications after a run"), this);
    quiet->setObjectName(QStringLiteral("chkQuiet"));
    auto* kernelReclaim =
        new QCheckBox(QStringLiteral("Let the &kernel free memory where it can"), this);
    kernelReclaim->setObjectName(QStringLiteral("chkKernelReclaim"));
    grid->addWidget(loadInIcon, 6, 0, 1, 4);
    grid->addWidget(quiet, 7, 0, 1, 4);
    grid->addWidget(kernelReclaim, 8, 0, 1, 4);
#ifndef Q_OS_LINUX
    // Only Linux has a kernel to ask (cgroup v2); elsewhere every run writes a block.
    kernelReclaim->hide();
#endif

    // The run's shortcut, and below it why the desktop does not give it, where it does not.
    auto* hotkey = new ShortcutEdit(this);
    hotkey->setObjectName(QStringLiteral("txtHotkey"));
    auto* hotkeyCaption =
        namedLabel(QStringLiteral("lblHotkey"), QStringLiteral("Global shortcut for a run:"), this);
    hotkeyCaption->setBuddy(hotkey);
    auto* hotkeyRow = new QHBoxLayout;
    hotkeyRow->setSpacing(grid->horizontalSpacing());
    hotkeyRow->addWidget(hotkeyCaption);
    hotkeyRow->addWidget(hotkey, 1);
    grid->addLayout(hotkeyRow, 9, 0, 1, 4);
    auto* hotkeyState = namedLabel(QStringLiteral("lblHotkeyState"), QString(), this);
    hotkeyState->setWordWrap(true);
    grid->addWidget(hotkeyState, 10, 0, 1, 4);

    auto* command2 = new QPushButton(QStringLiteral("&Save"), this);
    command2->setObjectName(QStringLiteral("Command2"));
    grid->setRowStretch(11, 1);
    grid->addWidget(command2, 12, 0, 1, 4, Qt::AlignRight);

    // An edit of the emergency level clears the automatic run, so that a level that is only
    // half typed ("3" on the way to "35") asks for no run; loading a saved level does not.
    bindNumberField(*level1, LevelLength, state, AppState::Field::Level1,
                    [&state] { state.setCheck1(0); });
    bindNumberField(*level3, LevelLength, state, AppState::Field::Level3);
    bindNumberField(*text1, Text1Length, state, AppState::Field::Text1);
    bindCheckBox(*check[0], state, AppState::Field::Check1);
    bindCheckBox(*check[1], state, AppState::Field::Check2);
    bindCheckBox(*check[2], state, AppState::Field::Check3);
    bindPreference(*loadInIcon, state, &Preferences::loadInIcon);
    bindPreference(*quiet, state, &Preferences::quietNotifications);
    bindPreference(*kernelReclaim, state, &Preferences::kernelReclaim);
    bindShortcut(*hotkey, state);
    connect(command2, &QPushButton::clicked, this, &ConfigPanel::saveClicked);
}

} // namespace tavlin
