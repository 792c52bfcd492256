/*
 * Finds a process's owner and elapsed time by running the process-status tool on a thread-pool
 * worker and handing the parsed answer back on the main thread. start() builds the arguments, runs
 * the tool through a ChildProcess runner with a time-out and an output cap, and calls parse() only
 * when the tool exited. parse() decodes the output, maps the user id to a login through the
 * account lookup and puts the current user's full name in place of their own login. Each
 * dependency in Options that is left empty falls back to the real one, so tests can replace the
 * runner and the account lookups.
 */
#include "monitoring/ProcessOwnerQuery.h"

#include "platform/UserAccount.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

QStringList ProcessOwnerQuery::arguments(std::int64_t pid)
{
    // The '=' after each column name leaves its header empty, so ps prints only the two values,
    // e.g. "  501  01:02:03".
    return { QStringLiteral("-p"), QString::number(pid), QStringLiteral("-o"), QStringLiteral("uid=,etime=") };
}

std::optional<ProcessOwnerQuery::Answer> ProcessOwnerQuery::parse(const QByteArray& output,
                                                                  const AccountName& accountName,
                                                                  const QString& loginName, const QString& fullName)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(output);
    // Output that is not valid UTF-8 gives no answer rather than a half-decoded owner.
    if (decoder.hasError())
        return std::nullopt;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Fields are split at spaces and tabs only; a line break stays inside a field.
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    const QStringList fields = trimmed.split(blanks, Qt::SkipEmptyParts);
    if (fields.size() < 2)
        return std::nullopt;
    bool isNumber = false;
    // A first field that is not an unsigned decimal gives no answer.
    const uint uid = fields[0].toUInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    const std::optional<QString> login = accountName ? accountName(uid) : std::nullopt;
    // A missing or empty login falls back to the id itself; e.g. uid 501, unknown to the lookup,
    // gives the owner "501".
    Answer answer { login && !login->isEmpty() ? *login : QString::number(uid), fields[1] };
    // With an empty loginName nothing is replaced.
    if (!loginName.isEmpty() && answer.owner == loginName)
        answer.owner = fullName;
    return answer;
}

void ProcessOwnerQuery::start(std::int64_t pid, QObject* context, std::function<void(std::optional<Answer>)> done,
                              Options options)
{
    QPointer<QObject> guard(context);
    // Thread pool work never touches the context; the answer hops back to it.
    (void)QtConcurrent::run([pid, guard, done = std::move(done), options = std::move(options)]() mutable {
        ChildProcess& runner = options.runner ? *options.runner : ChildProcess::shared();
        ChildProcess::Options runOptions;
        runOptions.timeout = options.timeout;
        runOptions.outputCap = 64 * 1024;
        const ChildProcess::Result result = runner.run(options.program, arguments(pid), runOptions);
        std::optional<Answer> answer;
        // The tool exits with 1 when the process is gone; its output is empty then.
        if (result.status == ChildProcess::Result::Status::exited) {
            const QString login = options.loginName ? options.loginName() : UserAccount::currentLoginName();
            const QString full = options.fullName ? options.fullName() : UserAccount::currentFullName();
            const AccountName accountName = options.accountName ? options.accountName : &UserAccount::loginName;
            answer = parse(result.standardOutput, accountName, login, full);
        }
        // The context is looked at only on the main thread, where it lives.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done = std::move(done), answer] {
                // The QPointer turns null once the context is destroyed, so a late answer is
                // dropped instead of reaching a dead object.
                if (guard && done)
                    done(answer);
            },
            Qt::QueuedConnection);
    });
}

void ProcessOwnerQuery::start(std::int64_t pid, QObject* context, std::function<void(std::optional<Answer>)> done)
{
    // Same as the full overload with every option at its default: /bin/ps, a 5 s time-out, the
    // shared runner and the password database.
    start(pid, context, std::move(done), Options {});
}
