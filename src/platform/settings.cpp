#include "platform/settings.h"

#include "platform/msgbox.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace settings {

QString settingsFilePath()
{
    QString dir = QString::fromLocal8Bit(qgetenv("MOVREL_SETTINGS_DIR"));
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/movrel");
    return dir + QLatin1Char('/') + msgbox::appTitle() + QStringLiteral(".ini");
}

namespace {
QString groupKey(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}
}  // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    return s.value(groupKey(section, key), defaultValue).toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value)
{
    QDir().mkpath(QFileInfo(settingsFilePath()).absolutePath());
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    s.setValue(groupKey(section, key), value);
    s.sync();
}

void DeleteSetting(const QString& section, const QString& key)
{
    QSettings s(settingsFilePath(), QSettings::IniFormat);
    s.remove(groupKey(section, key));
    s.sync();
}

}  // namespace settings
