// SPDX-FileCopyrightText: 2026 The Tovik Record authors
// SPDX-License-Identifier: MIT
#include "Engines/ChildProcess.h"
#include "Platform/Posix.h"
#include "support/TemporaryFolder.h"
#include "unit/Engines/Http/HttpFixture.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace tovik::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using Kind = HttpFailure::Kind;
using std::chrono::milliseconds;

constexpr std::size_t kMegabyte = 1 << 20;

/// A server that takes connections, and what comes on them only as fast as a test wants.
class SlowServer {
public:
    SlowServer() : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        // What the system holds for the server counts as taken in.
        const int small = 16 << 10;
        ::setsockopt(listener_.get(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        auto* const generic = reinterpret_cast<sockaddr*>(&address);
        EXPECT_EQ(::bind(listener_.get(), generic, length), 0);
        EXPECT_EQ(::listen(listener_.get(), 16), 0);
        EXPECT_EQ(::getsockname(listener_.get(), generic, &length), 0);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~SlowServer() {
        isEnding_ = true;
        thread_.join();
    }
    SlowServer(const SlowServer&) = delete;
    SlowServer& operator=(const SlowServer&) = delete;

    /// Takes in some 1.6 MB a second from now on, and answers whatever has so many bytes.
    void takeInSlowly(std::size_t answeredAt) { answeredAt_ = answeredAt; }
    /// Ends the connections that there are.
    void hangUp() { hangsUp_ = true; }

    [[nodiscard]] std::string url(const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + "/v1";
    }
    [[nodiscard]] std::size_t connections() const { return count_; }
    [[nodiscard]] std::size_t received() const { return received_; }

private:
    void run() {
        std::vector<std::pair<UnixFd, std::size_t>> connections;
        while (!isEnding_) {
            pollfd watched{listener_.get(), POLLIN, 0};
            if (::poll(&watched, 1, 10) > 0) {
                connections.emplace_back(UnixFd(::accept(listener_.get(), nullptr, nullptr)), 0);
                ++count_;
            }
            if (hangsUp_.exchange(false)) {
                connections.clear();
            }
            for (auto& [socket, got] : connections) {
                takeIn(socket.get(), got);
            }
        }
    }

    void takeIn(int socket, std::size_t& got) {
        char portion[16 << 10];
        const auto size = answeredAt_ > 0 ? ::recv(socket, portion, sizeof portion, MSG_DONTWAIT) : 0;
        if (size > 0) {
            got += static_cast<std::size_t>(size);
            received_ += static_cast<std::size_t>(size);
            if (got >= answeredAt_) {
                constexpr std::string_view kAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi";
                ::send(socket, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
            }
        }
    }

    const UnixFd listener_;
    int port_ = 0;
    std::atomic<std::size_t> answeredAt_{0};
    std::atomic<std::size_t> count_{0};
    std::atomic<std::size_t> received_{0};
    std::atomic<bool> hangsUp_{false};
    std::atomic<bool> isEnding_{false};
    std::thread thread_;
};

class HttpUploadTest : public HttpFixture {
protected:
    [[nodiscard]] HttpRequest upload(std::size_t size) const {
        auto question = request(slow_.url());
        question.form.push_back({"file", std::string(size, 'x'), "sound.wav", "audio/wav"});
        return question;
    }
    [[nodiscard]] HttpRequest small() const {
        auto question = request();
        question.form.push_back({"file", "sound", "sound.wav", "audio/wav"});
        return question;
    }

    /// Performs an upload on a thread of its own; the request is there when give() is called.
    void begin(const std::string& url, Seconds oldest = HttpUpload::oldest) {
        upload_ = std::make_unique<HttpUpload>(settings_, oldest);
        thread_ = std::thread([this, url] {
            outcome_ = upload_->perform(url, [this](milliseconds atMost) {
                waits_ += atMost > milliseconds(0) ? 1 : 0;
                std::this_thread::sleep_for(std::min(atMost, milliseconds(5)));
                const std::lock_guard lock(mutex_);
                return std::exchange(request_, std::nullopt);
            });
        });
    }
    void give(HttpRequest request) {
        const std::lock_guard lock(mutex_);
        request_ = std::move(request);
    }
    std::string result() {
        thread_.join();
        return textOf(*outcome_);
    }
    void TearDown() override {
        if (thread_.joinable()) {
            upload_->cancel();
            thread_.join();
        }
    }

    SlowServer slow_;
    /// How often it was waited for a request with nothing else to do.
    std::atomic<int> waits_{0};
    std::mutex mutex_;
    std::optional<HttpRequest> request_;
    std::unique_ptr<HttpUpload> upload_;
    std::optional<HttpOutcome> outcome_;
    std::thread thread_;
};

// ------------------------------------------------------------------------------- slow and long ones

TEST_F(HttpUploadTest, whenSendingTakesLongerThanAnAnswerMay_isAnsweredAllTheSame) {
    slow_.takeInSlowly(3 * kMegabyte);
    auto question = upload(3 * kMegabyte);
    question.limits.firstByte = Seconds(1);
    question.limits.answer = Seconds(1);
    EXPECT_EQ(textOf(ask(question)), "hi");
}

TEST_F(HttpUploadTest, whenTheServerTakesNothingIn_givesUp) {
    auto question = upload(8 * kMegabyte);
    question.limits.stall = Seconds(0.3);
    EXPECT_EQ(textOf(ask(question)), "takes in nothing of what is sent to it");
    EXPECT_EQ(slow_.connections(), 1U);
}

TEST_F(HttpUploadTest, whenSendingWouldTakeForEver_givesUp) {
    slow_.takeInSlowly(64 * kMegabyte);
    auto question = upload(64 * kMegabyte);
    question.limits.total = Seconds(1);
    EXPECT_EQ(textOf(ask(question)), "takes in too slowly what is sent to it");
}

TEST_F(HttpUploadTest, whenTheServerRefusesWhatItHasNotTakenIn_thatIsTheAnswer) {
    slow_.takeInSlowly(1);
    auto question = upload(8 * kMegabyte);
    question.limits.answer = Seconds(15);
    const auto outcome = ask(question);
    ASSERT_NE(responseOf(outcome), nullptr) << textOf(outcome);
    EXPECT_EQ(responseOf(outcome)->status, 200);
}

// ------------------------------------------------------------------------------- opened ahead

TEST_F(HttpUploadTest, opensTheConnectionBeforeItHasAnythingToSend) {
    begin(request().url);
    EXPECT_TRUE(comesTrue([this] { return server_.openConnections() == 1; }));
    EXPECT_THAT(server_.requests(), IsEmpty());
    give(small());
    EXPECT_EQ(result(), "hi");
    const auto asked = server_.requests().front();
    EXPECT_EQ(asked.headers.at("content-length"), std::to_string(asked.body.size()));
    EXPECT_THAT(asked.body, HasSubstr("filename=\"sound.wav\"\r\nContent-Type: audio/wav\r\n\r\nsound\r\n"));
}

TEST_F(HttpUploadTest, whileThereIsNothingToSendForLong_theConnectionIsMadeAnew) {
    begin(slow_.url(), Seconds(0.02));
    ASSERT_TRUE(comesTrue([this] { return slow_.connections() >= 3; }));
    slow_.takeInSlowly(200);
    give(upload(100));
    EXPECT_EQ(result(), "hi");
}

TEST_F(HttpUploadTest, whenTheServerHangsUpMeanwhile_theRequestGoesOnAnotherConnection) {
    begin(slow_.url());
    ASSERT_TRUE(comesTrue([this] { return slow_.connections() == 1; }));
    slow_.hangUp();
    slow_.takeInSlowly(200);
    std::this_thread::yield();
    give(upload(100));
    EXPECT_EQ(result(), "hi");
    EXPECT_EQ(slow_.connections(), 2U);
}

TEST_F(HttpUploadTest, whenNobodyIsThereAtFirst_connectsAgainForTheRequest) {
    auto gone = std::make_unique<HttpServer>([](HttpExchange&) {});
    const auto url = gone->url();
    gone.reset();
    begin(url);
    ASSERT_TRUE(comesTrue([this] { return waits_ > 0; }));
    give(small());
    EXPECT_EQ(result(), "hi");
}

TEST_F(HttpUploadTest, whenItIsCancelled_hangsUp) {
    begin(slow_.url());
    ASSERT_TRUE(comesTrue([this] { return slow_.connections() == 1; }));
    upload_->cancel();
    (void)result();
    EXPECT_EQ(std::get<HttpFailure>(*outcome_).kind, Kind::cancelled);
    EXPECT_EQ(slow_.received(), 0U);
}

TEST_F(HttpUploadTest, whenItIsCancelledInTheMiddle_hangsUp) {
    begin(slow_.url());
    give(upload(8 * kMegabyte));
    ASSERT_TRUE(comesTrue([this] { return slow_.connections() >= 1; }));
    upload_->cancel();
    (void)result();
    EXPECT_EQ(std::get<HttpFailure>(*outcome_).kind, Kind::cancelled);
}

// -------------------------------------------------------------------------------------- encrypted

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

/// A server with a certificate that nobody has signed: openssl, which shows what it is sent and sends what it
/// is told.
class HttpTls : public HttpUploadTest {
protected:
    HttpTls() {
        writeFile(folder_ / "certificate", kCertificate);
        writeFile(folder_ / "key", kKey);
        auto started = ChildProcess::start({.command = {"openssl", "s_server", "-4", "-accept", "0", "-cert",
                                                        folder_ / "certificate", "-key", folder_ / "key"},
                                            .hasInput = true,
                                            .hasOutput = true});
        openssl_ = std::move(started.value());
        EXPECT_TRUE(
            comesTrue([this] { return shows("ACCEPT 0.0.0.0:") && shows("\n", shown_.find("ACCEPT")); }));
        port_ = shown_.substr(shown_.find("0.0.0.0:") + 8);
        port_ = port_.substr(0, port_.find('\n'));
    }

    bool shows(const std::string& text, std::size_t from = 0) {
        pollfd watched{openssl_->output().get(), POLLIN, 0};
        if (::poll(&watched, 1, 10) > 0) {
            EXPECT_TRUE(openssl_->read(shown_));
        }
        return shown_.find(text, from) != std::string::npos;
    }

    [[nodiscard]] HttpRequest question(const std::string& host) const {
        auto question = request("https://" + host + ":" + port_ + "/thing");
        question.key = "bearer-secret";
        question.form.push_back({"file", "sound", "sound.wav", "audio/wav"});
        return question;
    }
    void begin(const std::string& host, bool isTrusted) {
        settings_.certificates = isTrusted ? folder_ / "certificate" : "";
        HttpUploadTest::begin(question(host).url);
    }
    void answer() { EXPECT_TRUE(openssl_->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi")); }

    const TemporaryFolder folder_;
    std::unique_ptr<ChildProcess> openssl_;
    std::string shown_;
    std::string port_;
};

TEST_F(HttpTls, whenTheCertificateIsTrusted_theServerIsAskedOnTheConnectionThatWasOpenedAhead) {
    begin("127.0.0.1", true);
    ASSERT_TRUE(comesTrue([this] { return shows("CIPHER is"); }));
    EXPECT_THAT(shown_, Not(HasSubstr("POST")));
    give(question("127.0.0.1"));
    ASSERT_TRUE(comesTrue([this] { return shows("sound\r\n"); }));
    answer();
    EXPECT_EQ(result(), "hi");
    EXPECT_THAT(shown_, HasSubstr("Bearer bearer-secret"));
    EXPECT_EQ(shown_.find("CIPHER is"), shown_.rfind("CIPHER is"));
}

TEST_F(HttpTls, whenTheServerHasItAllAndDoesNotAnswer_saysSo) {
    begin("127.0.0.1", true);
    auto impatient = question("127.0.0.1");
    impatient.limits.firstByte = Seconds(0.3);
    give(impatient);
    EXPECT_EQ(result(), "does not answer");
}

TEST_F(HttpTls, whenTheServerTakesTheCallAndSaysNothing_itCannotBeReached) {
    auto impatient = request(slow_.url("https"));
    impatient.limits.connect = Seconds(0.2);
    EXPECT_EQ(textOf(ask(impatient)), "cannot be reached in time");
}

TEST_F(HttpTls, whenNobodyVouchesForTheCertificate_nothingIsSent) {
    begin("127.0.0.1", false);
    give(question("127.0.0.1"));
    EXPECT_THAT(result(), HasSubstr("cannot be reached: SSL certificate problem: self-signed certificate"));
    EXPECT_FALSE(shows("bearer-secret"));
}

TEST_F(HttpTls, whenTheCertificateIsOfAnotherHost_nothingIsSent) {
    begin("127.0.0.2", true);
    give(question("127.0.0.2"));
    EXPECT_THAT(result(),
                HasSubstr("cannot be reached: SSL: no alternative certificate subject name matches"));
    EXPECT_FALSE(shows("bearer-secret"));
}

TEST_F(HttpTls, withoutOpeningAhead_aCertificateIsLookedAtAllTheSame) {
    EXPECT_THAT(textOf(ask(question("127.0.0.1"))), HasSubstr("SSL certificate problem"));
    EXPECT_FALSE(shows("bearer-secret"));
}

} // namespace
} // namespace tovik::test
