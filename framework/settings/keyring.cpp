/*
 * Read, write and remove each build a keychain job for the current service and hand it to runJob,
 * which turns the library's asynchronous work into a blocking call with a local event loop. The
 * current service and the names written under each service are static state shared by these calls;
 * the secrets' values are not kept there.
 */
#include "keyring.h"

#include <QEventLoop>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace {
const QString kService = u"Vorn"_s;
constexpr int kTimeoutMs = 10000;

QString& currentService()
{
    static QString service = kService;
    return service;
}

QHash<QString, QSet<QString>>& written()
{
    static QHash<QString, QSet<QString>> names;
    return names;
}

// Runs a job to its end; false when it did not finish in time.
bool runJob(QKeychain::Job& job)
{
    // The jobs live on the callers' stacks, so the library must not delete them itself.
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // The loop is the timer's context, so a timer still pending when the job ends goes away with
    // the loop.
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    // A job that finishes inside start() has called quit on a loop not yet running, which has no
    // effect; entering the loop then would wait out the whole ten seconds.
    if (!finished)
        loop.exec();
    return finished;
}
} // namespace

KeyringResult Keyring::read(const QString& name)
{
    QKeychain::ReadPasswordJob job(currentService());
    job.setKey(name);
    KeyringResult result;
    if (!runJob(job)) {
        result.error = u"The keyring did not answer"_s;
        return result;
    }
    switch (job.error()) {
    case QKeychain::NoError:
        result.available = true;
        result.value = job.textData();
        break;
    case QKeychain::EntryNotFound:
        // A missing entry is still an answer: available is true and value stays unset, which is
        // how callers tell it from a keyring failure.
        result.available = true;
        break;
    default:
        result.error = job.errorString();
        break;
    }
    return result;
}

bool Keyring::write(const QString& name, const QString& value, QString* error)
{
    QKeychain::WritePasswordJob job(currentService());
    job.setKey(name);
    job.setTextData(value);
    const bool finished = runJob(job);
    if (finished && job.error() == QKeychain::NoError) {
        // Recorded only once the keyring has confirmed the write; writing the same name again adds
        // no second entry.
        written()[currentService()].insert(name);
        return true;
    }
    if (error)
        *error = finished ? job.errorString() : u"The keyring did not answer"_s;
    return false;
}

bool Keyring::remove(const QString& name)
{
    QKeychain::DeletePasswordJob job(currentService());
    job.setKey(name);
    // A name that was not stored counts as removed, so removing twice succeeds.
    const bool removed = runJob(job) && (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
    if (removed)
        written()[currentService()].remove(name);
    return removed;
}

void Keyring::setService(const QString& service)
{
    // The names recorded under the previous service stay, and are listed again when it is put
    // back.
    currentService() = service.isEmpty() ? kService : service;
}

QString Keyring::service()
{
    return currentService();
}

QStringList Keyring::writtenNames()
{
    return written().value(currentService()).values();
}
