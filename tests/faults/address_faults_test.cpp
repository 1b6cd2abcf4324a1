// Base URLs and redirects that cannot work.
#include "faults/fault_run.h"
#include "support/client_test.h"

#include <QNetworkRequest>

#include <algorithm>

using faults::FaultRun;
using faults::Outcome;
using support::Call;
using support::Reply;

namespace {

struct AddressRow
{
    QString origin;
    /// What the status line has to contain. The texts are Qt's, and the rest of them varies between versions.
    QString words;
};

const QString addressRefused = u"Connection refused"_s;
const QString addressNoHost = u"not found"_s;

/// Tested with every call.
const QList<AddressRow> addressCommonRows{
    {u"https://"_s, addressNoHost},
    {u"127.0.0.1:1"_s, addressRefused},
    {u"   "_s, u"Host " TARNWICK_PUBLIC_HOST " not found"_s}, // this host does not exist
};

QList<AddressRow> addressRows()
{
    // Qt replaces an invalid port by the default one. No row has a host that could listen there.
    const QString unknownHost = u"Host nowhere.invalid not found"_s;
    return {{u"http://"_s, addressNoHost},
            {u"http://:80"_s, addressNoHost},
            {u"http://nowhere.invalid:99999"_s, unknownHost},
            {u"http://not a host"_s, addressNoHost},
            {u"http://%00:1"_s, addressNoHost},
            {u"http://a..b.invalid:1"_s, addressNoHost},
            {u"http://"_s + QString(300, u'x') + u".invalid"_s, addressNoHost},
            {u"ftp://127.0.0.1:1"_s, u"Host ftp not found"_s},
            {u"file:///etc/hostname"_s, u"Host file not found"_s},
            {u"http://user:word@127.0.0.1:1"_s, addressRefused},
            {u"http://127.0.0.1:1/%zz"_s, addressRefused},
            {u"http://127.0.0.1:1/"_s + QString(30000, u'x'), addressRefused}};
}

} // namespace

class AddressFaultsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aBaseUrlThatCannotWorkEndsInOneSentence_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("words");
        const auto add = [](Call call, const AddressRow& row) {
            QTest::addRow("%s: %s", support::callName(call), qPrintable(row.origin.left(40)))
                << call << row.origin << row.words;
        };
        for (const Call call : support::allCalls()) {
            for (const AddressRow& row : addressCommonRows) {
                add(call, row);
            }
        }
        for (const AddressRow& row : addressRows()) {
            add(Call::LinkStart, row);
        }
    }

    void aBaseUrlThatCannotWorkEndsInOneSentence()
    {
        QFETCH(Call, call);
        QFETCH(QString, origin);
        QFETCH(QString, words);
        FaultRun run;
        QVERIFY(run.playAt(call, origin));
        checkEnd(words, run);
    }

    void anUpperCaseSchemeIsNone_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("HTTP") << u"HTTP"_s;
        QTest::newRow("Https") << u"Https"_s;
    }

    /// "https://" is put in front of it, so the scheme becomes the host. A service would answer at the real address.
    void anUpperCaseSchemeIsNone()
    {
        QFETCH(QString, scheme);
        FaultRun run;
        QVERIFY(run.playAt(Call::LinkStart, scheme + run.server.origin().mid(u"http"_s.size())));
        checkEnd(u"Host "_s + scheme.toLower() + u" not found"_s, run);
    }

    void aRedirectThatLeadsNowhereEndsInOneSentence_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<Reply>("reply");
        for (const Call call : {Call::Instances, Call::CreateInstance}) {
            for (const int status : {302, 307}) {
                const auto add = [call, status](const char* name, const Reply& reply) {
                    QTest::addRow("%s: %d %s", support::callName(call), status, name) << call << reply;
                };
                add("to a file", Reply::redirect(status, "file:///etc/hostname"));
                add("to data", Reply::redirect(status, "data:application/json,{}"));
                add("without a location", Reply::json(status, "{}"));
                add("to nowhere", Reply::redirect(status, ""));
                add("to what is no address", Reply::redirect(status, "http://[::1"));
            }
        }
    }

    void aRedirectThatLeadsNowhereEndsInOneSentence()
    {
        QFETCH(Call, call);
        QFETCH(Reply, reply);
        FaultRun run;
        QVERIFY(run.play(call, reply));
        QCOMPARE(run.server.count(), 1);
        checkEnd(u"Unknown protocol specified"_s, run);
    }

    void aRedirectToItselfEndsInOneSentence_data()
    {
        QTest::addColumn<Call>("call");
        QTest::newRow("instances") << Call::Instances;
        QTest::newRow("create") << Call::CreateInstance;
    }

    void aRedirectToItselfEndsInOneSentence()
    {
        QFETCH(Call, call);
        FaultRun run;
        QVERIFY(run.play(call, Reply::redirect(302, callPath(call))));
        const auto requests = run.server.requests();
        const auto posts = std::count_if(requests.begin(), requests.end(),
                                         [](const auto& request) { return request.method == "POST"; });
        QCOMPARE(posts, call == Call::CreateInstance ? 1 : 0);
        // Qt closes the connection after a redirect, and repeats the next GET if that was already sent on it.
        const qsizetype steps = qsizetype{1} + QNetworkRequest().maximumRedirectsAllowed();
        QVERIFY(requests.size() >= steps);
        QVERIFY(requests.size() <= steps * 2);
        checkEnd(u"Too many redirects"_s, run);
    }

private:
    static void checkEnd(const QString& words, FaultRun& run)
    {
        const QString status = run.view().status();
        QVERIFY2(status.contains(words), qPrintable(status));
        run.checkEnd(Outcome::failed(0, status));
    }
};

TARNWICK_TEST(AddressFaultsTest)
#include "address_faults_test.moc"
