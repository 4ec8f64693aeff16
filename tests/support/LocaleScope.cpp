#include "LocaleScope.h"

#include <QCoreApplication>

namespace tavlin::test {

QLocale testLocale() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

LocaleScope::LocaleScope(const QLocale& locale) {
    QLocale::setDefault(locale);
}

LocaleScope::~LocaleScope() {
    QLocale::setDefault(m_previous);
}

namespace {

void useTestLocale() {
    QLocale::setDefault(testLocale());
}

// Runs as each test program's application object is built, before any test.
Q_COREAPP_STARTUP_FUNCTION(useTestLocale)

} // namespace

} // namespace tavlin::test
