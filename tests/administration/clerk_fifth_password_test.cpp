// A server that asks a password and is given none, or the wrong one, was reached all the same:
// the set-up and the start say that it refused the password of that user (or that none was given,
// and why), with the line of the password file that gives it and the mode the file needs, never
// that the server cannot be reached.

#include "TestText.h"
#include "TestEnvironment.h"

#include "administration/ProgramSetup.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "upgrade/mduVersionUpgrade.h"

#include <QFile>
#include <QScopeGuard>
#include <QThread>

#include <unistd.h>

using namespace testing_support;

namespace {

// The test server trusts its local users: a role of the test's own is made to give a password,
// by a line of its own put first in the server's pg_hba.conf (every other role, and so every
// other test, is let in as before), and the file as it was is put back at the end.
class PasswordAsked {
public:
    PasswordAsked(db::Connection& admin, const QString& role) : admin_(admin)
    {
        file_ = admin.scalar(S("SELECT setting FROM pg_settings WHERE name = 'hba_file'")).toString();
        original_ = admin.scalar(S("SELECT pg_read_file(?)"), {file_}).toString().split(QLatin1Char('\n'));
        if (!original_.isEmpty() && original_.last().isEmpty())
            original_.removeLast();
        // What a run of this test that was killed left there goes with this one's.
        original_.removeIf([](const QString& l) { return l.startsWith(S("host all clerk_fifth_")); });
        // Written a line a row, as COPY writes texts: a line it would change is not written.
        usable_ = !original_.join(QString()).contains(QLatin1Char('\t')) && !original_.join(QString()).contains(QLatin1Char('\\'));
        if (!usable_)
            return;
        write(QStringList{S("host all %1 127.0.0.1/32 scram-sha-256").arg(role), S("host all %1 ::1/128 scram-sha-256").arg(role)} +
              original_);
    }
    ~PasswordAsked()
    {
        if (usable_)
            write(original_);
    }
    bool usable() const { return usable_; }

private:
    void write(const QStringList& lines)
    {
        QStringList quoted;
        for (const QString& l : lines)
            quoted << S("'%1'").arg(QString(l).replace(QLatin1Char('\''), S("''")));
        admin_.execute(S("COPY (SELECT l FROM unnest(ARRAY[%1]::text[]) WITH ORDINALITY AS t(l, n) ORDER BY n) TO '%2'")
                           .arg(quoted.join(QLatin1Char(',')), QString(file_).replace(QLatin1Char('\''), S("''"))));
        admin_.scalar(S("SELECT pg_reload_conf()"));
        // The server takes the file in a moment after it was told to.
        QThread::msleep(300);
    }

    db::Connection& admin_;
    QString file_;
    QStringList original_;
    bool usable_ = false;
};

}  // namespace

class ClerkFifthPasswords : public IsolatedTest {};

TEST_F(ClerkFifthPasswords, ClerkFifthAPasswordTheServerRefusesIsSaidAsSuchAtTheSetUpAndAtAStart)
{
    MOVREL_REQUIRE_PG(server);
    MOVREL_REQUIRE_PG_SUPERUSER(superuser);
    const QString role = S("clerk_fifth_%1").arg(::getpid());
    const QString password = S("pw-%1-right").arg(::getpid());
    db::Connection admin;
    admin.open(superuser.connectionText(S("postgres")));
    setup::ServerOptions o;
    o.host = server.host;
    o.port = server.port;
    o.user = role;
    o.prefix = role;
    const auto dropAll = qScopeGuard([&] {
        try {
            for (schema::DataSource ds : schema::allDataSources())
                admin.execute(S("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(o.databaseName(schema::dsnName(ds))));
            admin.execute(S("DROP ROLE IF EXISTS %1").arg(role));
        } catch (const db::DbError&) {
        }
        qunsetenv("PGPASSFILE");
    });
    admin.execute(S("DROP ROLE IF EXISTS %1").arg(role));
    admin.execute(S("CREATE ROLE %1 LOGIN CREATEDB PASSWORD '%2'").arg(role, password));
    PasswordAsked asked(admin, role);
    if (!asked.usable())
        GTEST_SKIP() << "the test server's pg_hba.conf holds a tab or a backslash: not rewritten";

    const QString passwords = path(S("pgpass"));
    qputenv("PGPASSFILE", passwords.toLocal8Bit());
    const QString line = S("%1:%2:*:%3:").arg(o.host).arg(o.port).arg(role);
    const auto passwordFile = [&](const QString& text, QFileDevice::Permissions mode) {
        QFile::remove(passwords);
        if (text.isNull())
            return;
        files::writeText(passwords, text);
        QFile::setPermissions(passwords, mode);
    };
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    struct Case {
        const char* what;
        QString file;  // null: none
        QFileDevice::Permissions mode;
        QString said;
    };
    const Case cases[] = {
        {"no password file", QString(), ownerOnly, S("this workstation gave none: there is no password file %1").arg(passwords)},
        {"a password file others may read", line + password + S("\n"),
         ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther,
         S("does not read the password file %1, which others than its owner may read (mode 0644)").arg(passwords)},
        {"a wrong password", line + S("not-the-password\n"), ownerOnly,
         S("refused the password this workstation gave (from %1)").arg(passwords)},
    };
    const QStringList always{S("asks for the password of its user %1").arg(role),
                             S("Put the line %1:%2:*:%3:PASSWORD").arg(o.host).arg(o.port).arg(role),
                             S("chmod 600 %1").arg(passwords)};
    const auto expectPasswordWords = [&](const QString& text, const Case& c, const char* road) {
        QStringList words = always;
        words << c.said;
        for (const QString& w : words)
            EXPECT_TRUE(text.contains(w)) << road << ", " << c.what << ": expected \"" << w.toStdString() << "\" in\n"
                                          << text.toStdString();
        EXPECT_FALSE(text.contains(S("cannot be reached"))) << road << ", " << c.what << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(password)) << road << ", " << c.what;
    };

    // At the set-up.
    const QString folder = path(S("office"));
    for (const Case& c : cases) {
        passwordFile(c.file, c.mode);
        try {
            setup::setUpProgramFolder(folder, o);
            ADD_FAILURE() << c.what << ": set up";
        } catch (const setup::SetupError& e) {
            expectPasswordWords(e.message(), c, "set-up");
        }
    }

    // At a start of an office set up with the right line.
    passwordFile(line + password + S("\n"), ownerOnly);
    setup::setUpProgramFolder(folder, o);
    files::setProgramFolder(folder);
    const QString mainLine = files::readFirstLine(folder + S("/MovrelB.ini"));
    for (const Case& c : cases) {
        passwordFile(c.file, c.mode);
        boxes->shown.clear();
        boxes->queue(msgbox::vbNo);  // "Resume ?"
        EXPECT_FALSE(UpgradeMainDatabase(mainLine, msgbox::Show)) << c.what;
        ASSERT_FALSE(boxes->shown.empty()) << c.what;
        expectPasswordWords(boxes->shown.front().text, c, "start");
    }
    passwordFile(line + password + S("\n"), ownerOnly);
    EXPECT_TRUE(UpgradeMainDatabase(mainLine, msgbox::Show));
}
