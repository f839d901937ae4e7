#pragma once
// Compares a text with a file kept beside the tests; MOVREL_UPDATE_GOLDEN=1 rewrites the file
// instead, so that a reviewer reads the change in the diff.

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

inline void ExpectGolden(const QString& name, const QString& text)
{
    const QString path = QStringLiteral(MOVREL_FORM_GOLDEN_DIR "/") + name;
    QFile file(path);
    if (qEnvironmentVariableIsSet("MOVREL_UPDATE_GOLDEN")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString() << " (MOVREL_UPDATE_GOLDEN=1 writes it)";
    EXPECT_EQ(QString::fromUtf8(file.readAll()).toStdString(), text.toStdString()) << name.toStdString();
}
