/*
 * Runs an action as an unprivileged user when the tests run as root: a forked child drops root,
 * runs it and sends its text back through a pipe. The parent reads to the end, reaps the child and
 * turns a timeout or a bad exit into a "child failed" text.
 */
#include "support/withoutroot.h"

#include "framework/texts/langstrings.h"

#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

void GiveToActionUser(const QString& path)
{
    if (::geteuid() != 0)
        return;
    ::chown(QFile::encodeName(path).constData(), kNobody, kNobody);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        ::chown(QFile::encodeName(it.next()).constData(), kNobody, kNobody);
}

QString RunWithoutRoot(const std::function<QString()>& action)
{
    if (::geteuid() != 0)
        return action();
    (void)MessageText(0);   // the string table is read here, not in the child
    int fds[2];
    if (::pipe(fds) != 0)
        return u"child failed: no pipe"_s;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return u"child failed: no process"_s;
    }
    if (child == 0) {
        ::close(fds[0]);
        int rc = 1;
        // Groups and gid go before uid, since after setuid the process may no longer change them.
        // If a step fails, the action is not run and rc stays 1.
        if (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) {
            const QByteArray text = action().toUtf8();
            rc = ::write(fds[1], text.constData(), size_t(text.size())) == text.size() ? 0 : 1;
        }
        ::_exit(rc);
    }
    ::close(fds[1]);
    // read gives 0 once the child's write end is closed, which needs the parent's own copy closed
    // first.
    QByteArray text;
    char buffer[4096];
    bool timedOut = false;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        // The 30 seconds limit each wait for data, not the whole run.
        if (::poll(&p, 1, 30000) <= 0) {
            timedOut = true;
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, qsizetype(n));
    }
    ::close(fds[0]);
    // Without the kill, waitpid would block on a child that hangs.
    if (timedOut)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return u"child failed: "_s + QString::fromUtf8(text);
    return QString::fromUtf8(text);
}
