#pragma once

#include <QLocale>

namespace tavlin::test {

/// Every test program starts with en_US as the default locale, whatever the machine's, so that
/// no test depends on where it runs; the start-up routine in LocaleScope.cpp sets it.
QLocale testLocale();

/// Makes `locale` the default locale for as long as the scope lives, and restores the default
/// it found when it ends, also when a failed check leaves the test early.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale);
    ~LocaleScope();
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale m_previous;
};

} // namespace tavlin::test
