// Base URLs and redirects that cannot work.
#include "app/tarnwick_client_window.h"
#include "faults/fault_run.h"

#include <QTest>

#include <memory>

using support::Call;
using support::Reply;

class AddressFaultsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aBaseUrlThatCannotWorkEndsInOneSentence_data();
    void aBaseUrlThatCannotWorkEndsInOneSentence();
    void aRedirectThatLeadsNowhereEndsInOneSentence_data();
    void aRedirectThatLeadsNowhereEndsInOneSentence();

private:
    static std::unique_ptr<faults::FaultRun> newRun()
    {
        return std::make_unique<faults::FaultRun>([] { return std::make_unique<TarnwickClientWindow>(); });
    }
    static void checkItEnded(faults::FaultRun& run);
};

namespace {

/// What the status line says while a call is under way, or when it went well.
bool addressFaultIsNoError(const QString& status)
{
    return status.isEmpty() || status.endsWith(u"..."_s) || status.startsWith(u"Code "_s) ||
           status.startsWith(u"Loaded "_s) || status.startsWith(u"Tarnwick desktop "_s);
}

} // namespace

void AddressFaultsTest::checkItEnded(faults::FaultRun& run)
{
    const QString status = run.bench().view().status();
    QVERIFY2(!addressFaultIsNoError(status), qPrintable(status));
    QCOMPARE(run.seen(), run.expected({.status = 0, .errorText = status, .body = {}}));
}

void AddressFaultsTest::aBaseUrlThatCannotWorkEndsInOneSentence_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("origin");
    QTest::newRow("link start: blank, which means a host that does not exist here") << Call::LinkStart << u"   "_s;
    const auto calls = support::allCalls();
    for (const Call call : calls) {
        for (const char* origin : {"127.0.0.1:1",
                                   "HTTP://127.0.0.1:1",
                                   "https://",
                                   "http://",
                                   "http:///",
                                   "http://?",
                                   "http://:80",
                                   "http://127.0.0.1:99999",
                                   "http://127.0.0.1:-1",
                                   "http://127.0.0.1:port",
                                   "http://not a host",
                                   "http://127.0.0.1 :1",
                                   "http://[::1",
                                   "http://[::g]:1",
                                   "http://%00:1",
                                   "http://a..b.invalid:1",
                                   "ftp://127.0.0.1:1",
                                   "file:///etc/hostname",
                                   "http://user:word@127.0.0.1:1",
                                   "http://127.0.0.1:1/%zz",
                                   "http://127.0.0.1:1?a=b",
                                   "http://127.0.0.1:1#a"}) {
            QTest::addRow("%s: %s", support::callName(call), origin) << call << QString::fromLatin1(origin);
        }
        QTest::addRow("%s: 30,000 letters", support::callName(call))
            << call << u"http://127.0.0.1:1/"_s + QString(30000, u'x');
        QTest::addRow("%s: a host of 300 letters", support::callName(call))
            << call << u"http://"_s + QString(300, u'x') + u".invalid"_s;
    }
}

void AddressFaultsTest::aBaseUrlThatCannotWorkEndsInOneSentence()
{
    QFETCH(Call, call);
    QFETCH(QString, origin);
    const auto run = newRun();
    QVERIFY(run->playAt(call, origin));
    QVERIFY(run->wasBusy());
    checkItEnded(*run);
    QCOMPARE(run->arrivals(), QList<QByteArray>());
    QVERIFY(run->stillAnswers());
    QCOMPARE(run->messages(), QStringList());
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
            add("without a location", Reply::json(status, "{}"));
            add("to nowhere", Reply::redirect(status, ""));
            add("to what is no address", Reply::redirect(status, "http://[::1"));
        }
        QTest::addRow("%s: to itself", support::callName(call)) << call << Reply::redirect(302, callPath(call));
    }
}

void AddressFaultsTest::aRedirectThatLeadsNowhereEndsInOneSentence()
{
    QFETCH(Call, call);
    QFETCH(Reply, reply);
    const auto run = newRun();
    QVERIFY(run->play(call, reply));
    QVERIFY(run->wasBusy());
    checkItEnded(*run);
    QVERIFY(run->stillAnswers());
    QCOMPARE(run->messages(), QStringList());
}

QTEST_MAIN(AddressFaultsTest)
#include "address_faults_test.moc"
