/*
 * Parses connection strings, opens the matching provider and runs commands on it one at a time,
 * reporting the calls to observers and event handlers. Both execute overloads lead to run, which
 * opens the connection if needed. When a command leaves rows unread, m_reader names the dataset
 * reading them, and completeFetch reads it to the end before the next command, transaction start
 * or close. Close rolls back an open transaction and saves the session, which the next Open
 * resumes. TTvTransaction rolls back on leaving its scope unless committed.
 */
#include "connection.h"
#include "dataset.h"
#include "localprovider.h"
#include "sqlserverprovider.h"
#include "../ui/questions.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
DbProviderFactory& serverFactory()
{
    // Created on first use, so a provider can be registered even from another file's static
    // initialisation.
    static DbProviderFactory factory;
    return factory;
}

bool isSecretName(const QString& name)
{
    // A plain substring test that prefers hiding too much: "@KeyNo" is masked as well because it
    // contains "key".
    const QString n = name.toLower();
    return n.contains(u"pass"_s) || n.contains(u"pwd"_s) || n.contains(u"secret"_s)
        || n.contains(u"key"_s) || n == u"@pass"_s;
}
} // namespace

// --- connection strings -----------------------------------------------------------------

ConnectionString ConnectionString::parse(const QString& text)
{
    // Splits the text into name and value pairs. For example, Data Source = srv1; Title="a;b"
    // gives ("Data Source", "srv1") and ("Title", "a;b").
    ConnectionString result;
    // Positions are counted from 0 in the code and from 1 in the message: the text "abc" fails
    // with "'abc' has no value at position 1".
    const auto fail = [&](const QString& what, qsizetype pos) {
        throw TDbError(u"Malformed connection string: %1 at position %2"_s.arg(what).arg(pos + 1));
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && (text[i].isSpace() || text[i] == u';'))
            ++i;
        if (i >= n)
            break;
        const qsizetype keyStart = i;
        QString key;
        while (i < n && text[i] != u';') {
            if (text[i] == u'=') {
                // "a==b=1" gives the key "a=b" with the value "1". It follows that an unquoted
                // value cannot start with "=" directly after the separator: "a==1" is read as a
                // key without a value.
                if (i + 1 < n && text[i + 1] == u'=') {   // "==" is an "=" inside a key
                    key += u'=';
                    i += 2;
                    continue;
                }
                break;
            }
            key += text[i++];
        }
        key = key.trimmed();
        if (i >= n || text[i] != u'=')
            fail(u"'%1' has no value"_s.arg(key), keyStart);
        if (key.isEmpty())
            fail(u"a value has no name"_s, keyStart);
        ++i;
        while (i < n && text[i].isSpace() && text[i] != u';')
            ++i;
        QString value;
        // Quotes let a value hold semicolons and outer blanks. The quote character itself is
        // written twice, so "a""b" yields a"b, while the other kind of quote needs no doubling.
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar quote = text[i++];
            bool closed = false;
            while (i < n) {
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i++];
            }
            if (!closed)
                fail(u"the value of '%1' has no closing quote"_s.arg(key), keyStart);
            while (i < n && text[i].isSpace())
                ++i;
            // Only blanks may stand between the closing quote and the next semicolon.
            if (i < n && text[i] != u';')
                fail(u"text after the quoted value of '%1'"_s.arg(key), i);
        } else {
            while (i < n && text[i] != u';')
                value += text[i++];
            value = value.trimmed();
        }
        // Repeated names are all stored, and so are empty values: "a=;" adds the key a with an
        // empty text.
        result.m_items.append({key, value});
    }
    return result;
}

QString ConnectionString::value(const QString& key) const
{
    // The last occurrence wins, as with OLE DB.
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it)
        if (it->first.compare(key, Qt::CaseInsensitive) == 0)
            return it->second;
    return {};
}

bool ConnectionString::contains(const QString& key) const
{
    // Tells a key with an empty value from one that is absent, which value() cannot do.
    // createProvider depends on this for "Local File".
    return std::any_of(m_items.begin(), m_items.end(), [&](const auto& item) {
        return item.first.compare(key, Qt::CaseInsensitive) == 0;
    });
}

// --- call records -----------------------------------------------------------------------

QString DbCallRecord::describe() const
{
    QStringList parts;
    for (const DbParam& p : params) {
        // The name is tested before the value, so a masked parameter does not even show that it is
        // NULL. A result may read GetItem(@Id=5, @Pwd=***, @Note=NULL) failed: timeout.
        const QString value = isSecretName(p.name) ? u"***"_s
            : p.value.isNull() ? u"NULL"_s : p.value.toString();
        parts << p.name + u'=' + value;
    }
    QString line = procedure + u'(' + parts.join(u", "_s) + u')';
    if (!succeeded)
        line += u" failed: "_s + error;
    return line;
}

// --- the connection ---------------------------------------------------------------------

TTvADOConnection::TTvADOConnection(QObject* parent) : QObject(parent) {}

TTvADOConnection::~TTvADOConnection()
{
    // The provider goes with the connection: a list still arriving is read to its end first.
    try {
        completeFetch();
    } catch (const TDbError&) {
        // The list is marked as incomplete.
    }
    // Unlike Close, this does not close the datasets, so they keep their rows. Their QPointer to
    // this connection becomes null by itself.
    m_dataSets.clear();
    if (m_provider && m_provider->isOpen()) {
        if (m_inTransaction) {
            // A destructor must not let an exception out, so a failed rollback is dropped and the
            // provider is still closed.
            try { m_provider->rollbackTransaction(); } catch (...) {}
        }
        m_provider->close();
    }
}

bool TTvADOConnection::Connected() const
{
    return m_provider && m_provider->isOpen();
}

void TTvADOConnection::registerServerProvider(DbProviderFactory factory)
{
    // Applies to all connections opened from now on; an empty factory brings back
    // SqlServerProvider.
    serverFactory() = std::move(factory);
}

std::unique_ptr<DbProvider> TTvADOConnection::createProvider(const ::ConnectionString& settings)
{
    // "Data Source=(LOCAL)" and a string with only "Local File" both give the local provider,
    // "Data Source=srv1" a server one. Having neither key is an error.
    const QString source = settings.value(u"Data Source"_s).trimmed();
    if (source.isEmpty() && !settings.contains(u"Local File"_s))
        throw TDbError(u"The connection string names no Data Source"_s);
    if (source.isEmpty() || source.compare(u"(local)"_s, Qt::CaseInsensitive) == 0)
        return std::make_unique<LocalProvider>();
    if (!serverFactory())
        return std::make_unique<SqlServerProvider>();
    return serverFactory()();
}

QString TTvADOConnection::providerName() const
{
    return m_provider ? m_provider->name() : QString();
}

void TTvADOConnection::Open()
{
    if (Connected() || m_connecting)
        return;
    // An Open called from one of the handlers below returns at once and does not recurse. The flag
    // is cleared on every way out, exceptions included.
    m_connecting = true;
    struct Reset { bool& flag; ~Reset() { flag = false; } } reset{m_connecting};
    if (BeforeConnect)
        BeforeConnect(*this);
    // The handler changes a copy, so the stored ConnectionString stays the same for the next Open.
    QString connectionString = ConnectionString;
    QString userId, password;
    TEventStatus status = esOK;
    if (OnWillConnect)
        OnWillConnect(*this, connectionString, userId, password, status);
    if (status == esCancel)
        throw TDbError(u"Operation cancelled"_s);
    // The leading :: is needed because the member ConnectionString hides the class of that name.
    const ::ConnectionString settings = ::ConnectionString::parse(connectionString);
    auto provider = createProvider(settings);
    // The provider becomes m_provider only after opening and resuming have both succeeded; if
    // either throws, the connection keeps its previous state. It is in place before AfterConnect,
    // so that handler can already run commands.
    provider->open(settings, ConnectionTimeout);
    provider->resumeSession(m_session);
    m_provider = std::move(provider);
    m_inTransaction = false;
    if (AfterConnect)
        AfterConnect(*this);
}

void TTvADOConnection::Close()
{
    if (!Connected())
        return;
    // A list still arriving, attached or not, holds every row before the provider goes.
    try {
        completeFetch();
    } catch (const TDbError& e) {
        // Shown, not thrown, so that a failed read does not stop the connection from closing.
        questions().showError(e.userText(), e.details());
    }
    if (BeforeDisconnect)
        BeforeDisconnect(*this);
    // A dataset may refuse to close (its handler aborts); the others still close.
    const std::vector<TDataSet*> attached = m_dataSets;
    // Walks a copy of the list, because a dataset may detach itself while closing and so change
    // m_dataSets.
    for (TDataSet* ds : attached) {
        try {
            ds->Close();
        } catch (...) {
        }
    }
    // Work that was not committed is given up. The flag goes first, so it is cleared even when the
    // rollback fails.
    if (m_inTransaction) {
        m_inTransaction = false;
        try { m_provider->rollbackTransaction(); } catch (...) {}
    }
    // Has to be read before the provider is closed and released; Open hands it to the next
    // provider.
    m_session = m_provider->session();
    m_provider->close();
    m_provider.reset();
    if (AfterDisconnect)
        AfterDisconnect(*this);
}

bool TTvADOConnection::execute(const DbCommand& command, QList<DbParam>& params, RecordStore* result)
{
    // With no place for pending rows, no reader is remembered for this call.
    return run(command, params, result, nullptr, nullptr);
}

bool TTvADOConnection::execute(const DbCommand& command, QList<DbParam>& params, RecordStore* result,
                               std::unique_ptr<DbPendingRows>& pending, TDataSet* reader)
{
    return run(command, params, result, &pending, reader);
}

bool TTvADOConnection::run(const DbCommand& command, QList<DbParam>& params, RecordStore* result,
                           std::unique_ptr<DbPendingRows>* pending, TDataSet* reader)
{
    // One command at a time: SQL Server cannot run one while a result is still being read,
    // and a local call must not interleave with an open read.
    completeFetch();
    if (!Connected())
        Open();
    // Open returns without connecting when it is already under way. A command run from
    // BeforeConnect, for instance, ends here.
    if (!Connected())
        throw TDbError(u"The connection is closed"_s, command.text);
    DbCallRecord record{command.text, command.kind, {}, true, {}, 0};
    bool gotRows = false;
    // The store may already hold rows, and only the new ones are reported: 40 before and 65 after
    // make 25.
    const int rowsBefore = result ? result->rowCount() : 0;
    try {
        gotRows = m_provider->execute(command, params, result, pending);
    } catch (const TDbError& e) {
        record.params = params;
        record.succeeded = false;
        record.error = e.text();
        notify(record);
        // Inside a transaction the handler is not told of the failure. A handler that reconnects
        // would roll the transaction back through Close; the caller gets the exception either way.
        if (!m_inTransaction && OnExecuteComplete) {
            TEventStatus status = esErrorsOccurred;
            OnExecuteComplete(*this, 0, &e, status, command.text);
        }
        // An error that names no procedure is raised again with the command text, so the caller
        // can see what failed. Others pass on unchanged.
        if (e.procedure().isEmpty())
            throw TDbError(e.text(), command.text, e.code());
        throw;
    }
    // From here on, completeFetch knows which dataset to read out before the connection is used
    // again.
    if (pending && *pending)
        m_reader = reader;
    record.params = params;
    // Counts the rows stored so far; those still pending are not included.
    record.rows = result ? result->rowCount() - rowsBefore : 0;
    notify(record);
    if (OnExecuteComplete) {
        TEventStatus status = esOK;
        OnExecuteComplete(*this, record.rows, nullptr, status, command.text);
    }
    return gotRows;
}

void TTvADOConnection::completeFetch()
{
    // A handler the rows reach may open another list here: that one is read too.
    while (TDataSet* reader = m_reader) {
        reader->fetchAll();
        // fetchEnded normally clears m_reader during the read. If it did not, clearing it here
        // ends the loop; the comparison spares a different reader that a handler has set
        // meanwhile.
        if (m_reader == reader)
            m_reader = nullptr;
    }
}

void TTvADOConnection::fetchEnded(TDataSet* reader, const DbCommand& command, const TDbError* error)
{
    // The test keeps a late call from one dataset from clearing another that has since become the
    // reader.
    if (m_reader == reader)
        m_reader = nullptr;
    if (!error)
        return;
    // run has already reported this call as successful, so a list that breaks off later produces a
    // second record, this time a failure and without parameters.
    DbCallRecord record{command.text, command.kind, {}, false, error->text(), 0};
    notify(record);
    if (!m_inTransaction && OnExecuteComplete) {
        TEventStatus status = esErrorsOccurred;
        try {
            OnExecuteComplete(*this, 0, error, status, command.text);
        } catch (const TDbError&) {
            // A reconnect that failed: the list's own error is the one the user reads.
        }
    }
}

void TTvADOConnection::BeginTrans()
{
    completeFetch();
    if (!Connected())
        Open();
    // Transactions do not nest: a second BeginTrans throws and leaves the first one open.
    if (m_inTransaction)
        throw TDbError(u"A transaction is already open on this connection"_s);
    m_provider->beginTransaction();
    // Set only after the provider has begun, so a failed start leaves no transaction marked as
    // open.
    m_inTransaction = true;
}

void TTvADOConnection::CommitTrans()
{
    if (!m_inTransaction)
        throw TDbError(u"No transaction is open on this connection"_s);
    // Cleared before the provider commits. If that throws, the connection no longer counts as
    // being in a transaction, and a following RollbackTrans throws as well.
    m_inTransaction = false;
    m_provider->commitTransaction();
}

void TTvADOConnection::RollbackTrans()
{
    if (!m_inTransaction)
        throw TDbError(u"No transaction is open on this connection"_s);
    m_inTransaction = false;
    m_provider->rollbackTransaction();
}

int TTvADOConnection::addObserver(std::function<void(const DbCallRecord&)> observer)
{
    // Ids count upwards and are not reused after a removal, so an old id cannot remove a newer
    // observer. An unknown id removes nothing.
    const int id = m_nextObserver++;
    m_observers.emplace_back(id, std::move(observer));
    return id;
}

void TTvADOConnection::removeObserver(int id)
{
    std::erase_if(m_observers, [id](const auto& o) { return o.first == id; });
}

void TTvADOConnection::notify(const DbCallRecord& record)
{
    // Observers run directly, in the order they were added. They must not add or remove observers
    // during the call, as that would change the list being walked.
    for (const auto& [id, observer] : m_observers)
        observer(record);
}

void TTvADOConnection::attachDataSet(TDataSet* dataSet)
{
    // Holds plain pointers without owning them, each at most once. A dataset must detach before it
    // is destroyed, or Close would call a dead object.
    if (std::find(m_dataSets.begin(), m_dataSets.end(), dataSet) == m_dataSets.end())
        m_dataSets.push_back(dataSet);
}

void TTvADOConnection::detachDataSet(TDataSet* dataSet)
{
    std::erase(m_dataSets, dataSet);
}

TTvTransaction::TTvTransaction(TTvADOConnection& connection) : m_connection(connection)
{
    // If this throws, the object was never built and its destructor does not run, so there is
    // nothing to undo.
    m_connection.BeginTrans();
}

TTvTransaction::~TTvTransaction()
{
    // The connection may have left the transaction by other means, such as Close, which rolls back
    // itself; then nothing is left to do. Errors are swallowed because this often runs while
    // another exception is on its way.
    if (!m_done && m_connection.InTransaction()) {
        try {
            m_connection.RollbackTrans();
        } catch (...) {
        }
    }
}

void TTvTransaction::commit()
{
    m_connection.CommitTrans();
    m_done = true;
}
