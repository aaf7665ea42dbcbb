/*
 * Runs a stored procedure or text command on a connection and keeps the rows as a dataset, with
 * rights checks, a wait form and a copy of the record last left. fetchRows passes through
 * runCommand, which converts the parameters and hands them to the connection. Rows not delivered
 * at once stay in m_pending; fetchMoreRows reads them and fetchEnded closes the read. Output
 * parameters are therefore complete only after the last row. The detached connection is attached
 * just for the open itself.
 */
#include "adodataset.h"
#include "../ui/waitfrm.h"

using namespace Qt::StringLiterals;

// One hook shared by all datasets. It receives SecCode and the kind of change: 2 for insert, 3 for
// edit, 4 for delete.
std::function<bool(int, int)> TTvADODataSet::CheckObjectRights = [](int, int) { return true; };

TTvADODataSet::TTvADODataSet(QObject* parent) : TDataSet(parent)
{
    setLockType(ltOptimistic);
}

TTvADODataSet::~TTvADODataSet()
{
    // Must come first, while m_pending and this class's fetchEnded override still exist; a base
    // destructor no longer reaches overrides of a derived class.
    dropFetch();   // nobody will read them
    if (m_connection)
        m_connection->detachDataSet(this);
}

void TTvADODataSet::setConnection(TTvADOConnection* connection)
{
    if (m_connection == connection)
        return;
    // This only changes which connection lists the dataset. A read in progress goes on, because
    // m_fetchConnection holds its connection separately.
    if (m_connection)
        m_connection->detachDataSet(this);
    m_connection = connection;
    if (m_connection)
        m_connection->attachDataSet(this);
}

TParameter& TTvADODataSet::addParam(const QString& name, TFieldType type,
                                    TParameterDirection direction, const QVariant& value, int size)
{
    // FindParam ignores case, so "@Id" and "@ID" count as the same parameter.
    if (FindParam(name))
        throw TDbError(errorPrefix() + u"Parameter '%1' is defined twice"_s.arg(name), CommandText);
    m_params.emplace_back(name, type, direction, size, value);
    // The reference points into a vector: adding another parameter may move the elements, so don't
    // keep it across a further addParam or clearParams.
    return m_params.back();
}

TParameter* TTvADODataSet::FindParam(const QString& name)
{
    if (isFetching())
        fetchAll();
    for (TParameter& p : m_params)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

TParameter& TTvADODataSet::ParamByName(const QString& name)
{
    if (TParameter* p = FindParam(name))
        return *p;
    throw TDbError(errorPrefix() + u"Parameter '%1' not found"_s.arg(name), CommandText);
}

QList<DbParam> TTvADODataSet::paramsForCall() const
{
    QList<DbParam> params;
    params.reserve(qsizetype(m_params.size()));
    for (const TParameter& p : m_params) {
        // Works on a copy, so m_params keeps the values as the caller set them, and in the same
        // order, which takeOutputs relies on.
        DbParam param = p.m_param;
        // A value of the wrong type is refused here, before anything reaches the server.
        if (param.direction == pdInput || param.direction == pdInputOutput)
            param.value = convertValue(param.value, param.type, param.name);
        params.append(std::move(param));
    }
    return params;
}

void TTvADODataSet::takeOutputs(const QList<DbParam>& params)
{
    // Parameters are matched by position, not by name. Both sizes are checked because the list may
    // have been cleared or extended while rows were still arriving.
    for (qsizetype i = 0; i < params.size() && i < qsizetype(m_params.size()); ++i)
        if (params[i].direction != pdInput)
            m_params[size_t(i)].m_param.value = params[i].value;
}

bool TTvADODataSet::runCommand(RecordStore* store, int firstRows)
{
    if (!m_connection)
        throw TDbError(errorPrefix() + u"Missing Connection or ConnectionString"_s, CommandText);
    if (CommandText.trimmed().isEmpty())
        throw TDbError(errorPrefix() + u"CommandText does not return a result set"_s);
    QList<DbParam> params;
    try {
        params = paramsForCall();
    } catch (const TDbError& e) {
        // convertValue knows nothing of the command, so the error is raised again with the command
        // text attached.
        throw TDbError(e.text(), CommandText);
    }
    const DbCommand command = commandFor(firstRows);
    // Only a store together with a positive firstRows offers m_pending to the connection. In the
    // other case nothing can be left over, and the outputs are taken before this method returns.
    const bool rows = firstRows > 0 && store ? m_connection->execute(command, params, store, m_pending, this)
                                             : m_connection->execute(command, params, store);
    if (m_pending) {   // the outputs come with the last row
        // Kept apart from m_connection, since fetchRows may detach the dataset as soon as this
        // call returns.
        m_fetchConnection = m_connection;
        m_pendingDone = false;
    } else {
        takeOutputs(params);
    }
    return rows;
}

DbCommand TTvADODataSet::commandFor(int firstRows) const
{
    // Every type other than cmdText is sent as a stored procedure.
    return {CommandType == cmdText ? cmdText : cmdStoredProc, CommandText, CommandTimeout, firstRows};
}

bool TTvADODataSet::fetchRows(RecordStore& store, int firstRows)
{
    // A list the program fills itself (CreateDataSet), with no command and no connection,
    // opens empty.
    if (CommandText.trimmed().isEmpty() && !m_connection && !m_detachedConnection)
        return false;
    // A regular connection takes precedence; the detached one is used only when there is none. It
    // is released again on success and on failure alike.
    const bool attach = !m_connection && m_detachedConnection;
    if (attach)
        setConnection(m_detachedConnection);
    try {
        runCommand(&store, firstRows);
    } catch (...) {
        if (attach)
            setConnection(nullptr);
        // The wait form shown by DoBeforeOpen is closed here when the run fails; after a
        // successful open DoAfterOpen does it.
        if (ShowAction)
            TWaitFrm::stopWait();
        throw;
    }
    if (attach)
        setConnection(nullptr);
    // True means that rows are still to come. fetchMoreRows answers the other way round: there,
    // true means the end has been reached.
    return m_pending != nullptr;
}

bool TTvADODataSet::fetchMoreRows(RecordStore& store, int rows)
{
    m_pendingDone = m_pending->fetch(store, rows);
    return m_pendingDone;
}

void TTvADODataSet::fetchEnded(const TDbError* error)
{
    // Outputs are valid only after a complete read, and they live in m_pending, so they are copied
    // before it is reset. The connection is told last, when no read is open here any more.
    if (m_pendingDone)
        takeOutputs(m_pending->params);
    m_pending.reset();   // an unfinished call drops the rest here
    m_pendingDone = false;
    if (TTvADOConnection* connection = m_fetchConnection)
        connection->fetchEnded(this, commandFor(0), error);
    m_fetchConnection = nullptr;
}

void TTvADODataSet::DoBeforeOpen()
{
    TDataSet::DoBeforeOpen();
    if (ShowAction)
        TWaitFrm::startWait(parent());
}

void TTvADODataSet::DoAfterOpen()
{
    TDataSet::DoAfterOpen();
    if (ShowAction)
        TWaitFrm::stopWait();
}

void TTvADODataSet::checkRights(int kind)
{
    // A SecCode of 0 or less, or an empty hook, skips the check. The hooks below call this before
    // the base method, so a refusal comes ahead of the base class's own handling.
    if (SecCode > 0 && CheckObjectRights && !CheckObjectRights(SecCode, kind))
        Abort();
}

void TTvADODataSet::DoBeforeInsert()
{
    checkRights(2);
    TDataSet::DoBeforeInsert();
}

void TTvADODataSet::DoBeforeEdit()
{
    checkRights(3);
    TDataSet::DoBeforeEdit();
}

void TTvADODataSet::DoBeforeDelete()
{
    checkRights(4);
    TDataSet::DoBeforeDelete();
}

void TTvADODataSet::DoBeforeScroll()
{
    TDataSet::DoBeforeScroll();
    // An empty dataset has no record to keep, so the earlier snapshot stays as it is.
    if (Bof() && Eof())
        return;
    // A field that cannot be read leaves the values taken before it.
    m_snapshot.resize(size_t(fieldCount()));
    for (int i = 0; i < fieldCount(); ++i) {
        try {
            m_snapshot[size_t(i)] = field(i).value();
        } catch (...) {
            break;
        }
    }
    m_hasSnapshot = true;
}

void TTvADODataSet::CheckRequired()
{
    // Stops at the first empty field in field order and moves the focus there before throwing, so
    // the user is told of one field at a time.
    for (int i = 0; i < fieldCount(); ++i) {
        TField& f = field(i);
        if (f.required() && !f.readOnly() && f.fieldKind() == fkData && f.isNull()) {
            f.FocusControl();
            throw TDbError(u"Field '%1' must have a value"_s.arg(f.displayName()));
        }
    }
}

void TTvADODataSet::RequeryWithWait()
{
    if (ShowAction)
        TWaitFrm::startWait(parent());
    try {
        // The wait form is ours here; keep the open from showing it a second time.
        const bool show = ShowAction;
        ShowAction = false;
        // Restores the flag at the end of the try block, also when the open throws. ShowAction
        // therefore has its old value again when the code below decides whether to stop the wait
        // form.
        struct Restore { bool& flag; bool value; ~Restore() { flag = value; } } restore{ShowAction, show};
        if (Active())
            Requery();
        else
            Open();
    } catch (...) {
        if (ShowAction)
            TWaitFrm::stopWait();
        throw;
    }
    if (ShowAction)
        TWaitFrm::stopWait();
}

int TTvADODataSet::PendingUpdatesCount()
{
    if (!Active() || LockType() != ltBatchOptimistic)
        return -1;
    fetchAll();   // a count of the list's, as every count is
    return pendingCount();
}

void TTvADODataSet::DuplicateRecord()
{
    if (!Active() || IsEmpty())
        return;
    CheckBrowseMode();
    // Copied from the current record itself, so a sorted or filtered view copies what the
    // user sees.
    const int source = activeRow();
    // All values are read before Append, because afterwards the new record is the current one.
    // Read-only and non-data fields are left out, as they cannot be written.
    std::vector<std::pair<TField*, QVariant>> values;
    for (int i = 0; i < fieldCount(); ++i) {
        TField& f = field(i);
        if (f.fieldKind() == fkData && !f.readOnly())
            values.emplace_back(&f, f.valueAtRow(source));
    }
    Append();
    for (auto& [f, value] : values)
        f->setValue(value);
}

void CopyFieldFromSnapshot(TTvADODataSet& dataSet, const QString& fieldName)
{
    // Unknown, read-only and calculated fields are skipped silently, even without a snapshot; only
    // a field that could be written raises the error below.
    TField* f = dataSet.FindField(fieldName);
    if (!f)
        return;
    // A lookup field only shows a value found through its key, so the key field is copied in its
    // place.
    if (f->fieldKind() == fkLookup) {
        CopyFieldFromSnapshot(dataSet, f->keyFields());
        return;
    }
    if (f->fieldKind() != fkData || f->readOnly())
        return;
    if (!dataSet.m_hasSnapshot || size_t(f->index()) >= dataSet.m_snapshot.size())
        throw TDbError(u"Invalid variant operation"_s);
    f->setValue(dataSet.m_snapshot[size_t(f->index())]);
}

TTvADOStoredProc::TTvADOStoredProc(QObject* parent) : TTvADODataSet(parent)
{
    CommandType = cmdStoredProc;
}

TTvADOStoredProc::TTvADOStoredProc(TTvADOConnection& connection, const QString& procedureName,
                                   QObject* parent)
    : TTvADODataSet(parent)
{
    CommandType = cmdStoredProc;
    CommandText = procedureName;
    setConnection(&connection);
}

void TTvADOStoredProc::ExecProc()
{
    // Without a store and firstRows nothing stays pending, so the output parameters can be read as
    // soon as this returns.
    runCommand(nullptr);
}

void TTvADOStoredProc::raiseOnPError()
{
    // A missing parameter, NULL and text of blanks only all count as no error.
    if (TParameter* error = FindParam(u"@PError"_s); error && !error->asString().trimmed().isEmpty())
        throw TDbError(error->asString(), CommandText);
}
