// How the text of the URL field becomes the base URL. The result shows in three places: the next save, the address
// of the pairing page, and the requests.
#include "app/tarnwick_client_window.h"

#include "api/service_host.h"
#include "support/message_catcher.h"
#include "support/opened_urls.h"
#include "support/scripted_server.h"
#include "support/service_bench.h"
#include "support/temporary_home.h"

#include <QTest>

#include <memory>

using support::Call;
using support::Reply;

class BaseUrlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void theFieldIsNormalised_data();
    void theFieldIsNormalised();
    void thePairingPageIsUnderTheBaseUrl_data();
    void thePairingPageIsUnderTheBaseUrl();
    void pathsAreJoinedAsPlainText_data();
    void pathsAreJoinedAsPlainText();
    void aTypedUrlCountsFromTheNextRequestOn();
    void aSenselessUrlFailsAtTransferTime_data();
    void aSenselessUrlFailsAtTransferTime();
    void theDefaultIsAlsoThePlaceholder();

private:
    std::unique_ptr<support::MessageCatcher> messages;
};

void BaseUrlTest::init()
{
    messages = std::make_unique<support::MessageCatcher>();
}

void BaseUrlTest::cleanup()
{
    QCOMPARE(messages->messages(), QStringList());
    messages.reset();
}

void BaseUrlTest::theFieldIsNormalised_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("baseUrl");
    QTest::newRow("empty") << QString() << defaultBaseUrl();
    QTest::newRow("blanks") << u"   "_s << defaultBaseUrl();
    QTest::newRow("no-break space") << u"\u00a0"_s << defaultBaseUrl();
    QTest::newRow("host") << u"a.example"_s << u"https://a.example"_s;
    QTest::newRow("host and port") << u"a.example:8443"_s << u"https://a.example:8443"_s;
    QTest::newRow("blanks around a host") << u"  a.example "_s << u"https://a.example"_s;
    QTest::newRow("one trailing slash") << u"a.example/"_s << u"https://a.example"_s;
    QTest::newRow("many trailing slashes") << u"https://a.example////"_s << u"https://a.example"_s;
    QTest::newRow("slash, then a blank") << u"https://a.example/ "_s << u"https://a.example"_s;
    QTest::newRow("a blank before the slashes") << u"https://a.example //"_s << u"https://a.example "_s;
    QTest::newRow("plain HTTP") << u"http://a.example"_s << u"http://a.example"_s;
    QTest::newRow("plain HTTP, slashes") << u"http://a.example//"_s << u"http://a.example"_s;
    QTest::newRow("upper-case scheme") << u"HTTPS://a.example"_s << u"https://HTTPS://a.example"_s;
    QTest::newRow("mixed-case scheme") << u"Http://a.example/"_s << u"https://Http://a.example"_s;
    QTest::newRow("another scheme") << u"ftp://a.example"_s << u"https://ftp://a.example"_s;
    QTest::newRow("scheme with one slash") << u"http:/a.example"_s << u"https://http:/a.example"_s;
    QTest::newRow("https alone") << u"https://"_s << u"https:"_s;
    QTest::newRow("http alone") << u"http://"_s << u"http:"_s;
    QTest::newRow("slashes alone") << u"//"_s << u"https:"_s;
    QTest::newRow("path") << u"a.example/tarnwick/"_s << u"https://a.example/tarnwick"_s;
    QTest::newRow("query") << u"https://a.example/?a=b/"_s << u"https://a.example/?a=b"_s;
    QTest::newRow("account") << u"user:word@a.example"_s << u"https://user:word@a.example"_s;
    QTest::newRow("nonsense") << u"not a host!"_s << u"https://not a host!"_s;
    QTest::newRow("umlauts") << u"bücher.example"_s << u"https://bücher.example"_s;
}

void BaseUrlTest::theFieldIsNormalised()
{
    QFETCH(QString, typed);
    QFETCH(QString, baseUrl);
    const support::TemporaryHome home;
    home.writeState(support::storedState(u"http://stored.example"_s));
    TarnwickClientWindow window;
    support::WindowView(window).line(u"Tarnwick URL")->setText(typed);
    window.close();
    QCOMPARE(home.stateObject().value(u"origin"_s).toString(), baseUrl);
}

void BaseUrlTest::thePairingPageIsUnderTheBaseUrl_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");
    QTest::newRow("empty") << QString() << defaultBaseUrl() + u"/link/pc"_s;
    QTest::newRow("host") << u"a.example//"_s << u"https://a.example/link/pc"_s;
    QTest::newRow("plain HTTP") << u"http://a.example:81"_s << u"http://a.example:81/link/pc"_s;
    QTest::newRow("path") << u"a.example/x"_s << u"https://a.example/x/link/pc"_s;
    QTest::newRow("https alone") << u"https://"_s << u"https:/link/pc"_s;
}

void BaseUrlTest::thePairingPageIsUnderTheBaseUrl()
{
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    const support::TemporaryHome home;
    const support::OpenedUrls urls;
    const TarnwickClientWindow window;
    const support::WindowView view(window);
    view.line(u"Tarnwick URL")->setText(typed);
    view.button(u"Open Public Pairing Page")->click();
    QCOMPARE(urls.count(), 1);
    QCOMPARE(urls.last().toString(), opened);
}

void BaseUrlTest::pathsAreJoinedAsPlainText_data()
{
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("nothing") << QString() << QByteArray("/api/pc/me");
    QTest::newRow("slashes") << u"///"_s << QByteArray("/api/pc/me");
    QTest::newRow("path") << u"/tarnwick/"_s << QByteArray("/tarnwick/api/pc/me");
    QTest::newRow("path with a blank") << u"/my server"_s << QByteArray("/my%20server/api/pc/me");
    QTest::newRow("path with an umlaut") << u"/büro"_s << QByteArray("/b%C3%BCro/api/pc/me");
    QTest::newRow("lone percent sign") << u"/100%/"_s << QByteArray("/100%25/api/pc/me");
    QTest::newRow("query") << u"/x?y=1"_s << QByteArray("/x?y=1/api/pc/me");
    QTest::newRow("fragment") << u"/x#y"_s << QByteArray("/x");
}

void BaseUrlTest::pathsAreJoinedAsPlainText()
{
    QFETCH(QString, tail);
    QFETCH(QByteArray, target);
    support::ScriptedServer server;
    server.onRequest([](const support::RecordedRequest&) { return Reply::empty(500); });
    const support::TemporaryHome home;
    home.writeState(support::storedState(server.origin() + tail, u"t"_s));
    const TarnwickClientWindow window;
    QTRY_COMPARE(support::WindowView(window).status(), u"Tarnwick returned HTTP 500."_s);
    QCOMPARE(server.count(), 1);
    QCOMPARE(server.requests().constFirst().target, target);
}

void BaseUrlTest::aTypedUrlCountsFromTheNextRequestOn()
{
    support::ScriptedServer server;
    support::ScriptedServer another;
    another.onRequest([](const support::RecordedRequest&) { return Reply::json(200, "{}"); });
    support::ServiceBench bench(server, [] { return std::make_unique<TarnwickClientWindow>(); });
    QVERIFY(bench.settleLinked());
    const qsizetype before = server.count();
    bench.view().line(u"Tarnwick URL")->setText(another.origin() + u"/deep/"_s);
    bench.bringAbout(Call::Instances);
    QTRY_COMPARE(bench.view().status(), u"Loaded 0 Tarnwick project(s)."_s);
    QCOMPARE(another.requests().constFirst().target, "/deep/api/pc/instances");
    QCOMPARE(server.count(), before);
}

void BaseUrlTest::aSenselessUrlFailsAtTransferTime_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("https alone") << u"https://"_s;
    QTest::newRow("http alone") << u"http://"_s;
    QTest::newRow("port out of range") << u"http://nowhere.invalid:99999"_s;
    QTest::newRow("blank in the host") << u"http://not a host"_s;
}

void BaseUrlTest::aSenselessUrlFailsAtTransferTime()
{
    QFETCH(QString, typed);
    const support::TemporaryHome home;
    const TarnwickClientWindow window;
    const support::WindowView view(window);
    view.line(u"Tarnwick URL")->setText(typed);
    view.button(u"Generate Link Code")->click();
    // It was sent like any other: the text and the greyed-out button say so.
    QCOMPARE(view.status(), u"Requesting a new Tarnwick PC link code..."_s);
    QVERIFY(!view.button(u"Generate Link Code")->isEnabled());
    QTRY_VERIFY(view.button(u"Generate Link Code")->isEnabled());
    QVERIFY(view.status() != u"Requesting a new Tarnwick PC link code..."_s);
    QVERIFY(!view.status().isEmpty());
    QVERIFY(!view.status().startsWith("Code "_L1));
    QVERIFY(!view.status().startsWith("Tarnwick returned HTTP"_L1));
    QCOMPARE(view.line(u"Link code")->text(), QString());
}

void BaseUrlTest::theDefaultIsAlsoThePlaceholder()
{
    const support::TemporaryHome home;
    const TarnwickClientWindow window;
    QCOMPARE(support::WindowView(window).line(u"Tarnwick URL")->placeholderText(), defaultBaseUrl());
    QCOMPARE(defaultBaseUrl(), u"https://"_s + publicHost());
    QVERIFY(!defaultBaseUrl().endsWith(u'/'));
}

QTEST_MAIN(BaseUrlTest)
#include "base_url_test.moc"
