// The language folders shipped under lang/: every folder must be installable by the language
// chooser and give every caption, tooltip, message and log word the program looks up.

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>

namespace {

constexpr int kLineCount = 232; // lines 0 to 231
constexpr int kFlagWidth = 40;
constexpr int kFlagHeight = 26;
const QString kPlaceholder = QStringLiteral("-");

/// How a looked-up line is shown, which decides what its text must look like.
enum class Use {
    Text,       ///< shown as it stands (names, messages, link, list title)
    PanelTitle, ///< panel caption, also a tooltip: short, no access key
    Tooltip,    ///< tooltip only: an "&" would be shown, so none
    Label,      ///< caption followed by a value or a field: ends in a colon
    Button,     ///< button caption with exactly one access key
    CheckBox,   ///< check-box caption in the configuration panel
    LogWord,    ///< log entry word followed by " " and a date, time or figure
    LogLine,    ///< whole log line or notification, with figures or a path put in for %1, %2 ...
    Refusal,    ///< refusal line in a narrow label and in the log
};

/// Every line the program looks up, with the way it is shown.
const QList<QPair<int, Use>>& catalogue() {
    static const QList<QPair<int, Use>> lines = {
        {2, Use::Text},        {3, Use::Text},        {4, Use::Text},        {5, Use::Text},
        {26, Use::PanelTitle}, {27, Use::PanelTitle}, {28, Use::PanelTitle}, {29, Use::Label},
        {30, Use::Label},      {31, Use::Label},      {32, Use::Label},      {33, Use::Label},
        {34, Use::Tooltip},    {35, Use::Tooltip},    {36, Use::Button},     {38, Use::Button},
        {39, Use::Label},      {40, Use::PanelTitle}, {44, Use::Label},      {45, Use::Label},
        {46, Use::CheckBox},   {47, Use::CheckBox},   {48, Use::CheckBox},   {50, Use::Button},
        {51, Use::Button},     {52, Use::Tooltip},    {53, Use::Tooltip},    {60, Use::LogWord},
        {61, Use::LogWord},    {62, Use::LogWord},    {63, Use::LogWord},    {64, Use::LogWord},
        {65, Use::LogWord},    {90, Use::Refusal},    {91, Use::Refusal},    {92, Use::Text},
        {94, Use::Refusal},    {98, Use::Text},       {104, Use::Text},      {120, Use::Text},
        {121, Use::Button},    {189, Use::Text},      {190, Use::Button},    {191, Use::Button},
        {192, Use::Text},      {193, Use::Button},    {194, Use::CheckBox},  {195, Use::CheckBox},
        {196, Use::LogLine},   {197, Use::Text},      {198, Use::Text},      {199, Use::Label},
        {200, Use::Text},      {201, Use::Text},      {202, Use::Text},      {203, Use::Text},
        {204, Use::CheckBox},  {205, Use::LogLine},   {206, Use::LogLine},   {207, Use::LogLine},
        {208, Use::Refusal},   {209, Use::LogLine},   {210, Use::Label},     {211, Use::Text},
        {212, Use::LogLine},   {213, Use::LogLine},   {214, Use::Tooltip},   {215, Use::Label},
        {216, Use::Text},      {217, Use::Text},      {218, Use::Text},      {219, Use::Text},
        {220, Use::Text},      {221, Use::Text},      {222, Use::Text},      {223, Use::Text},
        {224, Use::Text},      {225, Use::Text},      {226, Use::Text},      {227, Use::LogLine},
        {228, Use::Label},     {229, Use::Text},      {230, Use::Text},      {231, Use::Tooltip},
    };
    return lines;
}

/// The shipped folders and the name of their language in that language (line 4).
const QList<QPair<QString, QString>>& shippedFolders() {
    static const QList<QPair<QString, QString>> folders = {
        {QStringLiteral("Arabiya"), QStringLiteral("\u0627\u0644\u0639\u0631\u0628\u064a\u0629")},
        {QStringLiteral("Balgarski"),
         QStringLiteral("\u0411\u044a\u043b\u0433\u0430\u0440\u0441\u043a\u0438")},
        {QStringLiteral("Catala"), QStringLiteral("Catal\u00e0")},
        {QStringLiteral("Cestina"), QStringLiteral("\u010ce\u0161tina")},
        {QStringLiteral("Deutsch"), QStringLiteral("Deutsch")},
        {QStringLiteral("Ellinika"),
         QStringLiteral("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac")},
        {QStringLiteral("English"), QStringLiteral("English")},
        {QStringLiteral("Espanol"), QStringLiteral("Espa\u00f1ol")},
        {QStringLiteral("Farsi"), QStringLiteral("\u0641\u0627\u0631\u0633\u06cc")},
        {QStringLiteral("Francais"), QStringLiteral("Fran\u00e7ais")},
        {QStringLiteral("Hangugeo"), QStringLiteral("\ud55c\uad6d\uc5b4")},
        {QStringLiteral("Indonesia"), QStringLiteral("Bahasa Indonesia")},
        {QStringLiteral("Italiano"), QStringLiteral("Italiano")},
        {QStringLiteral("Ivrit"), QStringLiteral("\u05e2\u05d1\u05e8\u05d9\u05ea")},
        {QStringLiteral("Magyar"), QStringLiteral("Magyar")},
        {QStringLiteral("Nederlands"), QStringLiteral("Nederlands")},
        {QStringLiteral("Nihongo"), QStringLiteral("\u65e5\u672c\u8a9e")},
        {QStringLiteral("Polski"), QStringLiteral("Polski")},
        {QStringLiteral("Portugues"), QStringLiteral("Portugu\u00eas")},
        {QStringLiteral("PortuguesBrasil"), QStringLiteral("Portugu\u00eas (Brasil)")},
        {QStringLiteral("Romana"), QStringLiteral("Rom\u00e2n\u0103")},
        {QStringLiteral("Russkiy"), QStringLiteral("\u0420\u0443\u0441\u0441\u043a\u0438\u0439")},
        {QStringLiteral("Slovencina"), QStringLiteral("Sloven\u010dina")},
        {QStringLiteral("Srpski"), QStringLiteral("\u0421\u0440\u043f\u0441\u043a\u0438")},
        {QStringLiteral("Svenska"), QStringLiteral("Svenska")},
        {QStringLiteral("TiengViet"), QStringLiteral("Ti\u1ebfng Vi\u1ec7t")},
        {QStringLiteral("Turkce"), QStringLiteral("T\u00fcrk\u00e7e")},
        {QStringLiteral("Ukrainska"),
         QStringLiteral("\u0423\u043a\u0440\u0430\u0457\u043d\u0441\u044c\u043a\u0430")},
        {QStringLiteral("Zhongwen"), QStringLiteral("\u7b80\u4f53\u4e2d\u6587")},
        {QStringLiteral("ZhongwenFanti"), QStringLiteral("\u7e41\u9ad4\u4e2d\u6587")},
    };
    return folders;
}

QString langDir() {
    return tavlin::test::sourceDir() + QStringLiteral("/lang");
}

QString drvPath(const QString& folder) {
    return langDir() + QLatin1Char('/') + folder + QLatin1Char('/') + folder +
           QStringLiteral(".drv");
}

/// The lines of a language file that ends every line with CR LF, decoded as UTF-8.
QStringList readLines(const QString& folder) {
    const QByteArray bytes = tavlin::test::readFile(drvPath(folder));
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the terminator of the last line
    return lines;
}

/// The placeholders %1 to %9 of a text, sorted; each must stay once where the English has it.
QStringList placeholders(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("%[1-9]"));
    QStringList found;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text))
        found << match.captured();
    found.sort();
    return found;
}

/// The characters that "&" marks as access keys, in lower case; "&&" stands for a shown "&".
/// An "&" that marks no letter or digit gives a question mark.
QString accessKeys(const QString& text) {
    QString keys;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
            ++i;
        else if (i + 1 < text.size() && text.at(i + 1).isLetterOrNumber())
            keys += text.at(i + 1).toLower();
        else
            keys += QLatin1Char('?');
    }
    return keys;
}

} // namespace

class TestShippedLanguages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFolderIsListed();
    void fileFormat_data();
    void fileFormat();
    void folderAndPictures_data();
    void folderAndPictures();
    void catalogueTexts_data();
    void catalogueTexts();
    void accessKeysDistinct_data();
    void accessKeysDistinct();
    void accessKeysAsTheDesktopsMarkThem_data();
    void accessKeysAsTheDesktopsMarkThem();
};

void TestShippedLanguages::initTestCase() {
    QVERIFY2(!tavlin::test::sourceDir().isEmpty(), "TAVLIN_SOURCE_DIR is not set");
    QVERIFY2(QFileInfo(langDir()).isDir(), qPrintable(langDir()));
}

// A folder added under lang/ without its line here would go untested.
void TestShippedLanguages::everyFolderIsListed() {
    QStringList listed;
    for (const auto& [folder, name] : shippedFolders())
        listed << folder;
    QCOMPARE(QDir(langDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), listed);
}

void TestShippedLanguages::fileFormat_data() {
    QTest::addColumn<QString>("folder");
    for (const auto& [folder, name] : shippedFolders())
        QTest::newRow(qPrintable(folder)) << folder;
}

// The reader ends a line at CR LF or at a lone CR and keeps a lone LF as text, so a stray CR
// or LF would shift or merge lines; the text must be UTF-8 so that it is not read as ANSI.
void TestShippedLanguages::fileFormat() {
    QFETCH(QString, folder);
    const QByteArray bytes = tavlin::test::readFile(drvPath(folder));
    QVERIFY2(!bytes.isEmpty(), qPrintable(drvPath(folder)));

    QCOMPARE(bytes.count("\r\n"), kLineCount);
    QCOMPARE(bytes.count('\r'), kLineCount);
    QCOMPARE(bytes.count('\n'), kLineCount);
    QVERIFY2(bytes.endsWith("\r\n"), "the last line lacks its CR LF");
    QVERIFY2(!bytes.startsWith("\xEF\xBB\xBF"), "the file starts with a byte order mark");

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    QVERIFY2(!utf8.hasError(), "the file is not valid UTF-8");
    QVERIFY(!text.contains(QChar(0)));
    QCOMPARE(readLines(folder).size(), kLineCount);
}

void TestShippedLanguages::folderAndPictures_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("languageName");
    for (const auto& [folder, name] : shippedFolders())
        QTest::newRow(qPrintable(folder)) << folder << name;
}

// The chooser installs the folder's alphabetically first *.drv, shows its first *.jpg, and
// finds the active language's flag through line 5 as lang/<line 5>/<line 5>_2.jpg.
void TestShippedLanguages::folderAndPictures() {
    QFETCH(QString, folder);
    QFETCH(QString, languageName);
    const QStringList lines = readLines(folder);
    QCOMPARE(lines.size(), kLineCount);

    QCOMPARE(lines.at(5), folder);
    QCOMPARE(lines.at(4), languageName);
    // Folder names are plain ASCII letters, so that every file system and archive keeps them.
    for (const QChar c : folder)
        QVERIFY2(c.unicode() < 0x80 && c.isLetter(), qPrintable(folder));

    const QDir dir(langDir() + QLatin1Char('/') + folder);
    QCOMPARE(dir.entryList({QStringLiteral("*.drv")}, QDir::Files, QDir::Name),
             QStringList{folder + QStringLiteral(".drv")});

    const QString flagName = lines.at(5) + QStringLiteral("_2.jpg");
    QVERIFY2(dir.exists(flagName), qPrintable(dir.filePath(flagName)));

    const QStringList pictures = dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    QVERIFY(pictures.contains(flagName));
    QVERIFY2(pictures.size() >= 2, "the folder needs its flag and one more picture");
    for (const QString& picture : pictures) {
        QImage image;
        QVERIFY2(image.load(dir.filePath(picture), "JPEG"), qPrintable(picture));
        QCOMPARE(image.size(), QSize(kFlagWidth, kFlagHeight));
    }
}

void TestShippedLanguages::catalogueTexts_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("use");
    for (const auto& [folder, name] : shippedFolders()) {
        for (const auto& [line, use] : catalogue()) {
            QTest::addRow("%s line %d", qPrintable(folder), line)
                << folder << line << static_cast<int>(use);
        }
    }
}

// Every looked-up line holds a real text that fits where it is shown.
void TestShippedLanguages::catalogueTexts() {
    QFETCH(QString, folder);
    QFETCH(int, line);
    QFETCH(int, use);
    const QStringList lines = readLines(folder);
    QCOMPARE(lines.size(), kLineCount);
    const QString text = lines.at(line);

    QVERIFY2(!text.trimmed().isEmpty(), "empty text");
    QVERIFY2(text != kPlaceholder, "placeholder instead of a text");
    // Leading or trailing blanks would show in captions and double the blanks in log entries.
    QCOMPARE(text, text.trimmed());
    // The program puts its figures in for %1, %2 ...: a lost one drops a figure, a doubled or
    // stray one shows the same figure twice or one where none belongs.
    QCOMPARE(placeholders(text), placeholders(readLines(QStringLiteral("English")).at(line)));

    switch (static_cast<Use>(use)) {
    case Use::Text:
        break;
    case Use::PanelTitle:
        QCOMPARE(accessKeys(text), QString());
        QVERIFY2(text.size() <= 25, qPrintable(text));
        break;
    case Use::Tooltip:
        QVERIFY2(!text.contains(QLatin1Char('&')), qPrintable(text));
        break;
    case Use::Label:
        // Chinese and Japanese write the full-width colon.
        QVERIFY2(text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A)), qPrintable(text));
        QVERIFY2(text.size() <= 30, qPrintable(text));
        break;
    case Use::Button:
        QCOMPARE(accessKeys(text).size(), 1);
        QVERIFY2(accessKeys(text) != QStringLiteral("?"), qPrintable(text));
        QVERIFY2(text.size() <= 20, qPrintable(text));
        break;
    case Use::CheckBox:
        QVERIFY2(!accessKeys(text).contains(QLatin1Char('?')), qPrintable(text));
        QVERIFY2(text.size() <= 45, qPrintable(text));
        break;
    case Use::LogWord:
        QVERIFY2(text.size() <= 40, qPrintable(text));
        break;
    case Use::LogLine:
        QVERIFY2(text.size() <= 60, qPrintable(text));
        break;
    case Use::Refusal:
        QVERIFY2(text.size() <= 55, qPrintable(text));
        break;
    }
}

void TestShippedLanguages::accessKeysDistinct_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QStringList>("fixed");
    for (const auto& [folder, name] : shippedFolders()) {
        // Every caption of the main window: the panel titles, the rows' labels, the buttons,
        // the size list's label, the levels' labels and the check boxes; and the refresh
        // interval's label, whose caption is the same in every language.
        QTest::addRow("%s main window", qPrintable(folder))
            << folder << QList<int>{26, 27, 28, 40, 29, 30,  31,  32,  33, 38, 39,
                                    44, 45, 46, 47, 48, 194, 195, 204, 51, 50, 36}
            << QStringList{QStringLiteral("&Display Refresh interval (msec)")};
        // The tray menu: only the optimise-now submenu's title is in the language.
        QTest::addRow("%s tray menu", qPrintable(folder))
            << folder << QList<int>{39}
            << QStringList{QStringLiteral("Visualizar ventana principal"),
                           QStringLiteral("Ca&ncelar"), QStringLiteral("&Cerrar")};
        // The language chooser in its normal mode: the tree's title, OK, Cancel and Refresh.
        QTest::addRow("%s language chooser", qPrintable(folder))
            << folder << QList<int>{189, 190, 191, 193} << QStringList{};
    }
}

// Two controls of one window with the same access key leave one of them out of reach: the
// key then only moves the focus between them. A caption marks at most one key.
void TestShippedLanguages::accessKeysDistinct() {
    QFETCH(QString, folder);
    QFETCH(QList<int>, lines);
    QFETCH(QStringList, fixed);
    const QStringList fileLines = readLines(folder);
    QCOMPARE(fileLines.size(), kLineCount);

    QList<QPair<QString, QString>> captions; // where from, text
    for (const int line : lines)
        captions.append({QStringLiteral("line %1").arg(line), fileLines.at(line)});
    for (const QString& text : fixed)
        captions.append({QStringLiteral("\"%1\"").arg(text), text});

    QMap<QString, QString> owner; // key, where from
    for (const auto& [from, text] : captions) {
        const QString keys = accessKeys(text);
        QVERIFY2(keys.size() <= 1, qPrintable(from + QStringLiteral(" marks several keys")));
        QVERIFY2(!keys.contains(QLatin1Char('?')),
                 qPrintable(from + QStringLiteral(" marks no letter")));
        if (keys.isEmpty())
            continue;
        QVERIFY2(!owner.contains(keys), qPrintable(QStringLiteral("%1 repeats access key %2 of %3")
                                                       .arg(from, keys, owner.value(keys))));
        owner.insert(keys, from);
    }
}

void TestShippedLanguages::accessKeysAsTheDesktopsMarkThem_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("script"); // the script of the keys; Latin: in brackets at the end
    const QList<QPair<const char*, QChar::Script>> folders = {
        {"Zhongwen", QChar::Script_Latin},     {"ZhongwenFanti", QChar::Script_Latin},
        {"Nihongo", QChar::Script_Latin},      {"Hangugeo", QChar::Script_Latin},
        {"Russkiy", QChar::Script_Cyrillic},   {"Ukrainska", QChar::Script_Cyrillic},
        {"Balgarski", QChar::Script_Cyrillic}, {"Srpski", QChar::Script_Cyrillic},
        {"Ellinika", QChar::Script_Greek},     {"Arabiya", QChar::Script_Arabic},
        {"Farsi", QChar::Script_Arabic},       {"Ivrit", QChar::Script_Hebrew},
    };
    for (const auto& [folder, script] : folders)
        QTest::newRow(folder) << QString::fromLatin1(folder) << int(script);
}

// Chinese, Japanese and Korean desktops put a Latin key in brackets after the caption, as in
// "保存(&S)", since their keyboards type Latin letters without switching; other scripts mark
// a letter of the caption, which their keyboards type. A Latin letter in a Cyrillic or Greek
// caption (the Latin "OK" looks like the Cyrillic "ОК") cannot be pressed with the user's
// keyboard layout.
void TestShippedLanguages::accessKeysAsTheDesktopsMarkThem() {
    QFETCH(QString, folder);
    QFETCH(int, script);
    const QStringList lines = readLines(folder);
    QCOMPARE(lines.size(), kLineCount);
    for (const auto& [line, use] : catalogue()) {
        const QString text = lines.at(line);
        const QString keys = accessKeys(text);
        if (keys.isEmpty())
            continue;
        const QString where = QStringLiteral("line %1: %2").arg(line).arg(text);
        const QChar key = keys.at(0);
        if (script != QChar::Script_Latin) {
            QVERIFY2(key.script() == script, qPrintable(where));
            continue;
        }
        QVERIFY2(key.unicode() < 0x80 && key.isLetter(), qPrintable(where));
        // A caption in Latin letters, such as "&OK", marks its own letter.
        bool latin = true;
        for (const QChar c : text)
            latin = latin && c.unicode() < 0x80;
        QVERIFY2(latin || text.endsWith(QStringLiteral("(&%1)").arg(key.toUpper())),
                 qPrintable(where));
    }
}

QTEST_GUILESS_MAIN(TestShippedLanguages)
#include "TestShippedLanguages.moc"
