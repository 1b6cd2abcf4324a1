// Base URLs and redirects that cannot work.
#include "app/tarnwick_client_window.h"
#include "faults/fault_run.h"

#include <QNetworkRequest>
#include <QTest>

#include <algorithm>
#include <memory>

using support::Call;
using support::Reply;

class AddressFaultsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aBaseUrlThatCannotWorkEndsInOneSentence_data();
    void aBaseUrlThatCannotWorkEndsInOneSentence();
    void anUpperCaseSchemeIsNone_data();
    void anUpperCaseSchemeIsNone();
    void aRedirectThatLeadsNowhereEndsInOneSentence_data();
    void aRedirectThatLeadsNowhereEndsInOneSentence();
    void aRedirectToItselfEndsInOneSentence_data();
    void aRedirectToItselfEndsInOneSentence();

private:
    static std::unique_ptr<faults::FaultRun> newRun()
    {
        return std::make_unique<faults::FaultRun>([] { return std::make_unique<TarnwickClientWindow>(); });
    }
    static void checkItEnded(const QString& words, const QList<QByteArray>& arrivals, faults::FaultRun& run);
};

namespace {

struct AddressFault
{
    QString origin;
    /// What the status line has to contain: the words are Qt's own, and their frame changes from version to version.
    QString words;
};

QList<AddressFault> addressFaults()
{
    const QString refused = u"Connection refused"_s;
    const QString noHost = u"not found"_s;
    const QString unknownHost = u"Host nowhere.invalid not found"_s;
    return {{u"127.0.0.1:1"_s, refused},
            {u"https://"_s, noHost},
            {u"http://"_s, noHost},
            {u"http:///"_s, noHost},
            {u"http://?"_s, noHost},
            {u"http://:80"_s, noHost},
            // Qt takes a port that is none for the usual one. Without a host, it does not matter who listens there.
            {u"http://nowhere.invalid:99999"_s, unknownHost},
            {u"http://nowhere.invalid:-1"_s, unknownHost},
            {u"http://nowhere.invalid:port"_s, unknownHost},
            {u"http://not a host"_s, noHost},
            {u"http://127.0.0.1 :1"_s, noHost},
            {u"http://[::1"_s, noHost},
            {u"http://[::g]:1"_s, noHost},
            {u"http://%00:1"_s, noHost},
            {u"http://a..b.invalid:1"_s, noHost},
            {u"ftp://127.0.0.1:1"_s, u"Host ftp not found"_s},
            {u"file:///etc/hostname"_s, u"Host file not found"_s},
            {u"http://user:word@127.0.0.1:1"_s, refused},
            {u"http://127.0.0.1:1/%zz"_s, refused},
            {u"http://127.0.0.1:1?a=b"_s, refused},
            {u"http://127.0.0.1:1#a"_s, refused}};
}

bool addressFaultIsPost(Call call)
{
    return call == Call::LinkStart || call == Call::CreateInstance;
}

qsizetype addressFaultPosts(const faults::FaultRun& run)
{
    const auto requests = run.server.requests();
    return std::count_if(requests.begin(), requests.end(),
                         [](const support::RecordedRequest& request) { return request.method == "POST"; });
}

} // namespace

void AddressFaultsTest::checkItEnded(const QString& words, const QList<QByteArray>& arrivals, faults::FaultRun& run)
{
    const QString status = run.bench().view().status();
    QVERIFY2(status.contains(words), qPrintable(status));
    run.checkEnd({.status = 0, .errorText = status, .body = {}}, arrivals);
}

void AddressFaultsTest::aBaseUrlThatCannotWorkEndsInOneSentence_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("words");
    const auto calls = support::allCalls();
    const auto rows = addressFaults();
    for (const Call call : calls) {
        for (const AddressFault& row : rows) {
            QTest::addRow("%s: %s", support::callName(call), qPrintable(row.origin)) << call << row.origin << row.words;
        }
        QTest::addRow("%s: blank, which means a host that does not exist here", support::callName(call))
            << call << u"   "_s << u"Host " TARNWICK_PUBLIC_HOST " not found"_s;
        QTest::addRow("%s: 30,000 letters", support::callName(call))
            << call << u"http://127.0.0.1:1/"_s + QString(30000, u'x') << u"Connection refused"_s;
        QTest::addRow("%s: a host of 300 letters", support::callName(call))
            << call << u"http://"_s + QString(300, u'x') + u".invalid"_s << u"not found"_s;
    }
}

void AddressFaultsTest::aBaseUrlThatCannotWorkEndsInOneSentence()
{
    QFETCH(Call, call);
    QFETCH(QString, origin);
    QFETCH(QString, words);
    const auto run = newRun();
    QVERIFY(run->playAt(call, origin));
    checkItEnded(words, {}, *run);
}

void AddressFaultsTest::anUpperCaseSchemeIsNone_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("scheme");
    const auto calls = support::allCalls();
    for (const Call call : calls) {
        for (const char* scheme : {"HTTP", "Http", "HTTPS"}) {
            QTest::addRow("%s: %s", support::callName(call), scheme) << call << QString::fromLatin1(scheme);
        }
    }
}

/// It gets another one in front, and becomes the host. Where it meant to go is a service that would answer.
void AddressFaultsTest::anUpperCaseSchemeIsNone()
{
    QFETCH(Call, call);
    QFETCH(QString, scheme);
    const auto run = newRun();
    const QString origin = scheme + run->server.origin().mid(u"http"_s.size());
    QVERIFY(run->playAt(call, origin));
    checkItEnded(u"Host "_s + scheme.toLower() + u" not found"_s, {}, *run);
}

void AddressFaultsTest::aRedirectThatLeadsNowhereEndsInOneSentence_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<Reply>("reply");
    const auto calls = support::allCalls();
    for (const Call call : calls) {
        for (const int status : {301, 302, 303, 307, 308}) {
            const auto add = [call, status](const char* name, const Reply& reply) {
                QTest::addRow("%s: %d %s", support::callName(call), status, name) << call << reply;
            };
            add("to a file", Reply::redirect(status, "file:///etc/hostname"));
            add("to data", Reply::redirect(status, "data:application/json,{}"));
            add("to a service of files", Reply::redirect(status, "ftp://127.0.0.1/x"));
            add("without a location", Reply::json(status, "{}"));
            add("to nowhere", Reply::redirect(status, ""));
            add("to what is no address", Reply::redirect(status, "http://[::1"));
        }
    }
}

void AddressFaultsTest::aRedirectThatLeadsNowhereEndsInOneSentence()
{
    QFETCH(Call, call);
    QFETCH(Reply, reply);
    const auto run = newRun();
    QVERIFY(run->play(call, reply));
    QCOMPARE(run->server.count(), 1);
    QCOMPARE(addressFaultPosts(*run), addressFaultIsPost(call) ? 1 : 0);
    checkItEnded(u"Unknown protocol specified"_s, {callPath(call)}, *run);
}

void AddressFaultsTest::aRedirectToItselfEndsInOneSentence_data()
{
    QTest::addColumn<Call>("call");
    const auto calls = support::allCalls();
    for (const Call call : calls) {
        QTest::newRow(support::callName(call)) << call;
    }
}

void AddressFaultsTest::aRedirectToItselfEndsInOneSentence()
{
    QFETCH(Call, call);
    const auto run = newRun();
    QVERIFY(run->play(call, Reply::redirect(302, callPath(call))));
    // Qt lets go of a connection on which a redirect came, and asks once more when the next GET was on it already.
    const qsizetype steps = qsizetype{1} + QNetworkRequest().maximumRedirectsAllowed();
    QVERIFY(run->server.count() >= steps);
    QVERIFY(run->server.count() <= steps * 2);
    QCOMPARE(run->server.count(callPath(call)), run->server.count());
    QCOMPARE(addressFaultPosts(*run), addressFaultIsPost(call) ? 1 : 0);
    checkItEnded(u"Too many redirects"_s, {callPath(call)}, *run);
}

QTEST_MAIN(AddressFaultsTest)
#include "address_faults_test.moc"
