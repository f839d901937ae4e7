#include "administration/ProgramSetup.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/db/schema.h"
#include "session/accounts.h"

#include <QFile>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

namespace setup {

namespace {

// One line typed at the terminal without echo.
QString readHidden(const char* prompt)
{
    std::fputs(prompt, stdout);
    std::fflush(stdout);
    termios old{};
    const bool tty = tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty)
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::fputs("\n", stdout);
    return QString::fromLocal8Bit(line.c_str());
}

}  // namespace

int createFirstAdministrator(const QString& passwordFile, const std::function<void(const QString&)>& log)
{
    auto say = [&](const QString& line) {
        if (log)
            log(line);
    };
    db::Connection main;
    // An office brought over (a backup, Access files) may hold administrators none of whom can sign
    // in (no password, or one of blanks): the first of them, ADMIN where it is one, is given the
    // password of this set-up's administrator, or the office could never be administered.
    QString id = QString::fromLatin1(kFirstUserId);
    QString name = QStringLiteral("Administrator");
    bool brought = false;
    try {
        main.open(schema::dsnName(schema::DataSource::MovrelB));
        if (accounts::administratorCanSignIn(main)) {
            say(QStringLiteral("The main database has an administrator already."));
            return 0;
        }
        std::vector<accounts::Account> admins;
        QStringList without;
        for (const accounts::Account& a : accounts::accountsThatSignInNoOne(main))
            if (a.isAdmin()) {
                admins.push_back(a);
                without << a.id;
            }
        if (!admins.empty()) {
            brought = true;
            auto chosen = std::find_if(admins.begin(), admins.end(), [&](const accounts::Account& a) {
                return a.id.trimmed().compare(id, Qt::CaseInsensitive) == 0;
            });
            if (chosen == admins.end())
                chosen = admins.begin();
            id = chosen->id.trimmed();
            if (!chosen->name.trimmed().isEmpty())
                name = chosen->name.trimmed();
            say(QStringLiteral("No administrator of the office can sign in (the password stored for %1 signs in no "
                               "one): %2 is given the password of this set-up's administrator.")
                    .arg(without.join(QStringLiteral(", ")), id));
        }
    } catch (const db::DbError& e) {
        throw SetupError(SetupError::Failed, e.description());
    }

    QString password;
    QString confirm;
    if (!passwordFile.isEmpty()) {
        QFile f(passwordFile);
        if (f.size() > files::kReadLimit)
            throw SetupError(SetupError::Failed,
                             QStringLiteral("The password file %1 is far larger than a password: it was not read.")
                                 .arg(passwordFile));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            throw SetupError(SetupError::Failed,
                             QStringLiteral("The password file %1 cannot be read: %2").arg(passwordFile, f.errorString()));
        password = QTextStream(&f).readLine();
        confirm = password;
    } else if (isatty(STDIN_FILENO)) {
        password = readHidden(QString::fromLatin1(brought ? "Password of the administrator %1: " : "Password of the first administrator (%1): ")
                                  .arg(id)
                                  .toLocal8Bit()
                                  .constData());
        confirm = readHidden("Type it again: ");
    } else {
        say(QString::fromLatin1(brought ? "No administrator was given a password (no terminal and no --admin-password-file): "
                                     "the program asks for one at its first start."
                                   : "No administrator was created (no terminal and no --admin-password-file): the "
                                     "program asks for the first administrator at its first start."));
        return 0;
    }
    try {
        if (const store::Answer created =
                accounts::createFirstAdministrator(main, {id, name, password, confirm, {}});
            !created) {
            throw SetupError(
                SetupError::Refused,
                QStringLiteral("The first administrator was not created: %1").arg(created.refusal().message));
        }
    } catch (const db::DbError& e) {
        throw SetupError(SetupError::Failed, e.description());
    }
    say(QString::fromLatin1(brought ? "The administrator %1 signs in with the password given."
                               : "Created the administrator %1; sign in with that user id and the password given.")
            .arg(id));
    return 0;
}

}  // namespace setup
