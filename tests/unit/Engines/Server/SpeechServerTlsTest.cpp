// SPDX-FileCopyrightText: 2026 The Tovik Record authors
// SPDX-License-Identifier: MIT
#include "Engines/Server/HttpConnection.h"
#include "support/EventLoop.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>

#include <gmock/gmock.h>

namespace tovik::test {
namespace {

using testing::HasSubstr;

// Made for this test and trusted by nobody else: a certificate for 127.0.0.1 until 2120, and its key.
constexpr auto kKey = "-----BEGIN PRIVATE KEY-----\n"
                      "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg3YlVAaCJVMJ8zb4e\n"
                      "i3NnYcWxQgq7ABwu2thapY9OwMGhRANCAASt+1pi2pMrcxSm88eyG9D4rXzvlWAe\n"
                      "LR18Ncfl0lviLDs6wViDdTHAIviGPZBrI1eBxRZD/P/kRp1FUaCURw+/\n"
                      "-----END PRIVATE KEY-----\n";
constexpr auto kCertificate = "-----BEGIN CERTIFICATE-----\n"
                              "MIIBXTCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w\n"
                              "LjEwIBcNMjAwMTAxMDAwMDAwWhgPMjEyMDAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM\n"
                              "CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABK37WmLakytzFKbz\n"
                              "x7Ib0PitfO+VYB4tHXw1x+XSW+IsOzrBWIN1McAi+IY9kGsjV4HFFkP8/+RGnUVR\n"
                              "oJRHD7+jQzBBMA8GA1UdEwEB/wQFMAMBAf8wDwYDVR0RBAgwBocEfwAAATAdBgNV\n"
                              "HQ4EFgQUYibXuZRefoSpUGDaGUl5Mf7w70cwCgYIKoZIzj0EAwIDSQAwRgIhAMEy\n"
                              "2ea9G7Eg+d5gPkXkheip1+Ktslzc5ER4REHpTbw/AiEAovgvRkh1+0EJo2ZaNZ5f\n"
                              "YOBOpj3UUOnQc1PNO4FtZdY=\n"
                              "-----END CERTIFICATE-----\n";

/// A server with a certificate that nobody has signed, and somebody who asks it something.
class SpeechServerTls : public testing::Test {
protected:
    SpeechServerTls() {
        auto configuration = before_;
        configuration.setPrivateKey(QSslKey(QByteArray(kKey), QSsl::Ec));
        configuration.setLocalCertificate(certificate_);
        server_.setSslConfiguration(configuration);
        EXPECT_TRUE(server_.listen(QHostAddress::AnyIPv4));
        QObject::connect(&server_, &QSslServer::pendingConnectionAvailable, &server_, [this] {
            auto* const socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                received_ += socket->readAll();
                if (!answers_) {
                    return;
                }
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi");
            });
        });
    }
    ~SpeechServerTls() override { QSslConfiguration::setDefaultConfiguration(before_); }

    void trustTheServer() {
        auto configuration = before_;
        configuration.addCaCertificate(certificate_);
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    /// The body of the answer, or what went wrong.
    std::string ask(const std::string& host) { return ask(host, server_.serverPort()); }

    std::string ask(const std::string& host, quint16 port) {
        ServerAddress address;
        address.isEncrypted = true;
        address.host = host;
        address.port = port;
        HttpConnection connection(address);
        std::optional<HttpConnection::Outcome> outcome;
        connection.open();
        connection.send("GET / HTTP/1.1\r\nAuthorization: Bearer secret\r\n\r\n",
                        {connect_, firstByte_, Seconds(20), Seconds(20)},
                        [&](const HttpConnection::Outcome& answer) { outcome = answer; });
        if (!runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(60))) {
            return "nothing at all";
        }
        const auto* const failure = std::get_if<HttpFailure>(&*outcome);
        return failure != nullptr ? failure->description : std::get<HttpResponse>(*outcome).body;
    }

    const QSslConfiguration before_ = QSslConfiguration::defaultConfiguration();
    const QSslCertificate certificate_{QByteArray(kCertificate)};
    QSslServer server_;
    QByteArray received_;
    bool answers_ = true;
    Seconds connect_{20};
    Seconds firstByte_{20};
};

TEST_F(SpeechServerTls, whenTheCertificateIsTrusted_theServerIsAsked) {
    trustTheServer();
    EXPECT_EQ(ask("127.0.0.1"), "hi");
    EXPECT_TRUE(received_.contains("Bearer secret"));
}

TEST_F(SpeechServerTls, whenTheServerHasItAllAndDoesNotAnswer_saysSo) {
    trustTheServer();
    answers_ = false;
    firstByte_ = Seconds(0.2);
    EXPECT_THAT(ask("127.0.0.1"), HasSubstr("does not answer"));
}

TEST_F(SpeechServerTls, whenTheServerTakesTheCallAndSaysNothing_itCannotBeReached) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    connect_ = Seconds(0.2);
    EXPECT_THAT(ask("127.0.0.1", silent.serverPort()), HasSubstr("cannot be reached in time"));
}

TEST_F(SpeechServerTls, whenNobodyVouchesForTheCertificate_nothingIsSent) {
    EXPECT_THAT(ask("127.0.0.1"), HasSubstr("cannot be reached: The certificate is self-signed"));
    EXPECT_TRUE(received_.isEmpty());
}

TEST_F(SpeechServerTls, whenTheCertificateIsOfAnotherHost_nothingIsSent) {
    trustTheServer();
    EXPECT_THAT(ask("127.0.0.2"), HasSubstr("cannot be reached: The host name did not match"));
    EXPECT_TRUE(received_.isEmpty());
}

} // namespace
} // namespace tovik::test
