// The HTTP client against the loopback server: queue and slots, redirects,
// cookies, callback codes, cancels, time-outs and hostile replies.

#include <gtest/gtest.h>

#include <string>

#include "ClientCore/Network/HostTable.h"
#include "HTTPFixture.h"
#include "support/FakeClock.h"
#include "support/LogRecorder.h"
#include "support/LoopbackListener.h"

namespace {

using HTTPLoopback = HTTPFixture;

// Three GETs are queued before the first Update, and the frames are then stepped by hand, so the
// hand-over from one request to the next can be checked frame by frame and not just by the final
// order.
TEST_F(HTTPLoopback, OneRunningRequestAtATimeInOrder) {
    server.AddReply(LoopbackHttpServer::Ok("1"));
    server.AddReply(LoopbackHttpServer::Ok("2"));
    server.AddReply(LoopbackHttpServer::Ok("3"));
    HTTPRecorder recorders[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(http.CreateGet(recorders[i].For(server.URL("/r" + std::to_string(i)))));
    }
    EXPECT_EQ(http.GetQueuedCount(), 3u);
    int finishedAt = -1;
    int frame = 0;
    // The bound keeps a stuck client from hanging the test. Reaching it does not fail by itself:
    // the finishedAt check and PumpUntilIdle below do that.
    const auto deadline = std::chrono::steady_clock::now() + bounded_wait::kBound;
    for (; std::chrono::steady_clock::now() < deadline && recorders[2].calls.empty(); ++frame) {
        // Taken before Update, so that the block below runs in the single frame in which the first
        // request makes its first callback: before is 0 and recorder 0 then holds one call.
        const size_t before = recorders[0].calls.size() + recorders[1].calls.size();
        http.Update();
        EXPECT_LE(http.GetRunningCount(), 1u);
        if (before == 0 && recorders[0].calls.size() == 1) {
            finishedAt = frame;
            // The ended request holds its slot until the next frame, and
            // that frame starts nothing.
            EXPECT_EQ(http.GetQueuedCount(), 2u);
            // The first of these two frames frees the slot (0 running, 2 queued), the second
            // starts the next request (1 running, 1 queued). Both are extra frames that the loop's
            // own counter does not see.
            http.Update();
            EXPECT_EQ(http.GetRunningCount(), 0u);
            EXPECT_EQ(http.GetQueuedCount(), 2u);
            http.Update();
            EXPECT_EQ(http.GetRunningCount(), 1u);
            EXPECT_EQ(http.GetQueuedCount(), 1u);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Stays -1 if the block above was not entered, so its slot checks cannot be skipped unnoticed.
    EXPECT_GE(finishedAt, 0);
    ASSERT_TRUE(PumpUntilIdle());
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // rfind with position 0 matches at the start of the text alone, and the space after the
        // number ends the path there.
        EXPECT_EQ(requests[i].rfind("GET /r" + std::to_string(i) + " ", 0), 0u) << requests[i];
        // Replies are handed out in the order they were added, so request /r0 must carry the body
        // "1" and /r2 the body "3".
        EXPECT_EQ(recorders[i].Body(), std::to_string(i + 1));
        EXPECT_TRUE(recorders[i].calls.back().finished);
    }
}

// The four replies serve three GETs: the first GET uses two of them, the 302 and its target, and
// /again and /plain take one each.
TEST_F(HTTPLoopback, RedirectsAndCookies) {
    // A relative 302 stays on host and port, carrying the cookie it set.
    server.AddReply("HTTP/1.0 302 Found\r\nLocation: /there\r\nSet-Cookie: a=1; Path=/\r\nContent-Length: 0\r\n\r\n");
    // Sets a again and adds b. Nothing is sent with these values until the /again request, which
    // shows that they were kept beyond this reply.
    server.AddReply(LoopbackHttpServer::Ok("arrived", "Set-Cookie: a=2\r\nSet-Cookie: b=3\r\n"));
    server.AddReply(LoopbackHttpServer::Ok("again"));
    server.AddReply("HTTP/1.0 302 Found\r\nContent-Length: 4\r\n\r\nbody");
    HTTPRecorder redirected;
    ASSERT_TRUE(http.CreateGet(redirected.For(server.URL("/here"))));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(redirected.Body(), "arrived");
    ASSERT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(server.Requests()[1].rfind("GET /there HTTP/1.0\r\n", 0), 0u);
    // Each stored pair ends in "; ", the last one included, so the Cookie line has a trailing "; "
    // before its line end. The Path attribute is not sent back.
    EXPECT_NE(server.Requests()[1].find("Cookie: a=1; \r\n"), std::string::npos) << server.Requests()[1];

    // A later pair of one name replaces the earlier one.
    HTTPRecorder again;
    ASSERT_TRUE(http.CreateGet(again.For(server.URL("/again"))));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_NE(server.Requests()[2].find("Cookie: a=2; b=3; \r\n"), std::string::npos) << server.Requests()[2];
    // The host record is found by the address without the port, and its extra text is the cookie
    // string that the next request to that host sends.
    const NetworkRecord* record = network.GetHostTable()->Find(String("127.0.0.1"));
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->extra.GetText(), "a=2; b=3; ");

    // A 302 without Location is delivered like any reply.
    HTTPRecorder plain;
    ASSERT_TRUE(http.CreateGet(plain.For(server.URL("/plain"))));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(plain.Body(), "body");
}

// A refused Location fails the request through its callback; the redirect reply is not handed over
// as a success.
TEST_F(HTTPLoopback, RedirectLimitsAndRefusedLocations) {
    LogRecorder log;
    struct Case {
        const char* what;
        std::string location;
    };
    const Case cases[] = {
        {"other scheme", "ftp://127.0.0.1/x"},
        {"javascript", "javascript:alert(1)//x"},
        {"line break", "/a\rSet-Cookie: x=1"},
    };
    for (const Case& c : cases) {
        // A fresh server for each case starts its count at zero, so a count of 1 below means that
        // the refused target caused no second request there.
        LoopbackHttpServer one;
        ASSERT_TRUE(one.Start());
        // In the last case a bare CR stands inside the Location value. Copied into the next
        // request line or header it could start a header line of its own, so the whole location is
        // refused.
        one.AddReply("HTTP/1.0 301 Moved Permanently\r\nLocation: " + c.location + "\r\nContent-Length: 0\r\n\r\n");
        HTTPRecorder recorder;
        ASSERT_TRUE(http.CreateGet(recorder.For(one.URL("/"))));
        ASSERT_TRUE(PumpUntilIdle()) << c.what;
        EXPECT_TRUE(recorder.Failed()) << c.what;
        EXPECT_EQ(one.RequestCount(), 1u) << c.what;
    }
    // A loop of redirects ends after eight.
    server.AddReply("HTTP/1.0 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n");
    HTTPRecorder loop;
    ASSERT_TRUE(http.CreateGet(loop.For(server.URL("/loop"))));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(loop.Failed());
    // One original request plus eight followed redirects make nine. The ninth reply is again a 302
    // and ends the request with a failure. The server answers each of them with the one reply
    // added above.
    EXPECT_EQ(server.RequestCount(), 9u);
}

// Cookies belong to a host record, so a redirect that changes the host must drop the cookies of
// the old host and pick up those of the new one.
TEST_F(HTTPLoopback, RedirectToAnotherHostTakesItsCookiesAndPostBecomesGet) {
    LoopbackHttpServer other;
    ASSERT_TRUE(other.Start());
    other.AddReply(LoopbackHttpServer::Ok("there"));
    // "localhost" is another host record than "127.0.0.1".
    network.GetHostTable()->Add(String("localhost"), String("theirs=1; "));
    // An absolute URL with another host name and port; both servers still listen on this machine,
    // so the two differ for the client by name and port.
    const std::string target = "http://localhost:" + std::to_string(other.Port()) + "/t";
    server.AddReply("HTTP/1.0 307 Temporary Redirect\r\nLocation: " + target + "\r\nContent-Length: 0\r\n\r\n");
    HTTPRecorder recorder;
    HTTPConnectionManager::Request request = recorder.For(server.URL("/form"));
    // The cookie text of the first request is given by the caller through extra; it must not
    // travel on with the redirect.
    request.extra.SetText("mine=1; ");
    // The appended text becomes the body of the next CreatePost, so this call has to come first.
    http.AppendPostData(String("a=1"));
    ASSERT_TRUE(http.CreatePost(request));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(recorder.Body(), "there");
    ASSERT_EQ(other.RequestCount(), 1u);
    const std::string sent = other.Requests()[0];
    // The POST is followed by a GET even for a 307, and the Host line names the host without its
    // port.
    EXPECT_EQ(sent.rfind("GET /t HTTP/1.0\r\nHost: localhost\r\n", 0), 0u) << sent;
    EXPECT_NE(sent.find("Cookie: theirs=1; \r\n"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("mine"), std::string::npos) << sent;
    // Neither the cookie of the first host nor the form body may reach the second one. The body is
    // searched for in the whole request, header included.
    EXPECT_EQ(sent.find("a=1"), std::string::npos) << sent;
}

// The number a callback returns decides what happens to the bytes it was offered. Each case
// scripts the answers and compares the data of every call that follows from them.
TEST_F(HTTPLoopback, CallbackCodes) {
    LogRecorder log;
    struct Case {
        const char* what;
        std::vector<int> answers;  // per call, then 0
        // The data of each expected call in order. An empty string is a call that offers no new
        // bytes, as after the answer 6, which took the whole body and left the finish to a second
        // call.
        std::vector<std::string> seen;
        bool failedWarning;
    };
    // Each reply is sent in one piece: the client is offered the complete
    // body of six bytes from its first call.
    const Case cases[] = {
        {"0 ends", {0}, {"abcdef"}, false},
        {"-2 drops and logs", {-2}, {"abcdef"}, true},
        {"-1 keeps the bytes for the next offer", {-1, 0}, {"abcdef", "abcdef"}, false},
        {"-16 offers them again", {-16, -16, 0}, {"abcdef", "abcdef", "abcdef"}, false},
        {"other values count as taken", {6, 0}, {"abcdef", ""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer one;
        ASSERT_TRUE(one.Start());
        one.AddReply(LoopbackHttpServer::Ok("abcdef"));
        HTTPRecorder recorder;
        recorder.answers.assign(c.answers.begin(), c.answers.end());
        log.Clear();
        const std::string url = one.URL("/c");
        // Stands still until Advance, so slow frames on a busy machine cannot trigger a time-out
        // during the case.
        FakeClock clock;
        ASSERT_TRUE(http.CreateGet(recorder.For(url)));
        ASSERT_TRUE(Pump([&] { return !recorder.calls.empty(); }));
        // A complete reply whose callback did not finish ends at its idle
        // limit.
        for (int i = 0; i < 5; ++i) {
            // Gives the longer scripts time for their remaining calls: {-16, -16, 0} needs three
            // offers, and the wait above ends with the first.
            http.Update();
        }
        // Three seconds lie beyond the two-second limit of a complete reply. A request that its
        // answer has already ended is not changed by this.
        clock.Advance(3.0);
        ASSERT_TRUE(PumpUntilIdle());
        std::vector<std::string> seen;
        for (const HTTPRecorder::Call& call : recorder.calls) {
            seen.push_back(call.data);
        }
        EXPECT_EQ(seen, c.seen);
        // The message names the URL, and the log is cleared for each case, so the count covers
        // this request alone. Of the answers tried here, -2 is the one that logs it.
        EXPECT_EQ(log.Count(url + " cannot be processed."), c.failedWarning ? 1 : 0);
    }
}

// A pause gives up the connection and keeps the count of bytes already taken. The resumed request
// asks for the rest: 3 bytes of "abc" and 1 of "d" give the range start 4.
TEST_F(HTTPLoopback, PauseResumesWithARangeFromTheDeliveredBytes) {
    LoopbackHttpServer::Reply first;
    // Six bytes are declared but three are sent, and the connection stays open, so the reply is
    // still incomplete when the pause comes.
    first.bytes = "HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nabc";
    first.laterBytes = "d";
    first.keepOpen = true;
    server.AddReply(first);
    server.AddReply("HTTP/1.0 206 Partial Content\r\nContent-Length: 2\r\n\r\nef");
    HTTPRecorder recorder;
    // The 7 is no byte count, as just three bytes were offered: a value without a special meaning
    // takes them all. The -256 takes "d" as well, otherwise the range would start at 3.
    recorder.answers = {7, -256};  // take "abc", then "d" with the pause
    static int paused = 0;
    // A static is initialised once for the process, so a repeated run of the test needs the value
    // set again. Being static also lets the lambda below read it without a capture.
    paused = 1;
    HTTPConnectionManager::Request request = recorder.For(server.URL("/big"));
    request.pause = [](uintptr_t, uintptr_t) -> i32 { return paused; };
    ASSERT_TRUE(http.CreateGet(request));
    // "abc" is taken before "d" is sent.
    ASSERT_TRUE(Pump([&] { return recorder.calls.size() == 1; }));
    EXPECT_EQ(recorder.calls[0].data, "abc");
    server.SendLaterBytes();
    ASSERT_TRUE(Pump([&] { return recorder.calls.size() == 2; }));
    EXPECT_EQ(recorder.calls[1].data, "d");
    // Paused: back in the queue while the pause query answers 1.
    for (int i = 0; i < 20; ++i) {
        http.Update();
    }
    EXPECT_EQ(http.GetQueuedCount(), 1u);
    // Twenty frames with the query answering 1 must not open a second connection.
    EXPECT_EQ(server.RequestCount(), 1u);
    paused = 0;
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_EQ(server.RequestCount(), 2u);
    const std::string resumed = server.Requests()[1];
    // The Range line has to be the last header line, directly before the blank line, and is
    // open-ended: no end offset follows the dash.
    EXPECT_NE(resumed.find("\r\nRange: bytes=4-\r\n\r\n"), std::string::npos) << resumed;
    ASSERT_EQ(recorder.calls.size(), 3u);
    EXPECT_EQ(recorder.calls[2].data, "ef");
    // The callback now gets the header of the second reply, not the one of the interrupted first
    // reply.
    EXPECT_NE(recorder.calls[2].header.find("206 Partial Content"), std::string::npos);
}

// Covers both ways to cancel: the query function that a request carries, asked during Update, and
// CancelRequestsOf, called from outside. Neither leads to a callback.
TEST_F(HTTPLoopback, Cancels) {
    static int cancelSecond = 0;
    cancelSecond = 0;
    LoopbackHttpServer::Reply stall;
    // The server reads the request and does not answer, which keeps the request running until
    // something else ends it.
    stall.stall = true;
    server.AddReply(stall);
    HTTPRecorder running;
    HTTPRecorder queued;
    HTTPConnectionManager::Request first = running.For(server.URL("/stall"));
    first.cancel = [](uintptr_t, uintptr_t) -> i32 { return cancelSecond; };
    HTTPConnectionManager::Request second = queued.For(server.URL("/never"));
    second.cancel = [](uintptr_t, uintptr_t) -> i32 { return cancelSecond; };
    ASSERT_TRUE(http.CreateGet(first));
    ASSERT_TRUE(http.CreateGet(second));
    // The first request now holds the single slot and the second waits in the queue, so the shared
    // flag cancels one of each kind.
    ASSERT_TRUE(Pump([&] { return server.RequestCount() == 1; }));
    cancelSecond = 1;
    http.Update();  // the running one ends without a callback
    EXPECT_EQ(http.GetRunningCount(), 1u);
    http.Update();  // its slot is freed
    EXPECT_EQ(http.GetRunningCount(), 0u);
    http.Update();  // the queued one is freed when it would start
    EXPECT_EQ(http.GetQueuedCount(), 0u);
    EXPECT_TRUE(running.calls.empty());
    EXPECT_TRUE(queued.calls.empty());
    // Still 1: the queued request was dropped before it opened a connection.
    EXPECT_EQ(server.RequestCount(), 1u);

    // CancelRequestsOf takes running and queued requests of one owner.
    HTTPRecorder owned;
    HTTPRecorder other;
    server.AddReply(stall);
    ASSERT_TRUE(http.CreateGet(owned.For(server.URL("/a"))));
    ASSERT_TRUE(http.CreateGet(owned.For(server.URL("/b"))));
    // Waits until /a runs while /b is queued, so that the call below meets both states.
    ASSERT_TRUE(Pump([&] { return http.GetRunningCount() == 1; }));
    // The owner key is the address of the recorder. Queued requests leave at once, while the
    // running one still needs frames to free its slot, hence the pump below.
    http.CancelRequestsOf(reinterpret_cast<uintptr_t>(&owned));
    EXPECT_EQ(http.GetQueuedCount(), 0u);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(owned.calls.empty());
}

// Each part moves the fake clock to just below a limit, checks that nothing has ended, and then
// moves it past the limit. The limits are 20 s without a header, 1 s for a body of unknown length
// and 2 s for a complete reply that is not accepted.
TEST_F(HTTPLoopback, IdleTimeOuts) {
    FakeClock clock;
    LogRecorder log;
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            http.Update();
            // Real time for the worker and server threads; it does not move the fake clock.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };

    // No header for 20 s: the empty reply is offered as complete, then -2.
    LoopbackHttpServer::Reply stall;
    stall.stall = true;
    server.AddReply(stall);
    HTTPRecorder silent;
    // Answering the first offer with -16, "not yet", leaves the request unfinished, so the
    // time-out goes on to the second call with size -2.
    silent.answers = {-16};
    const std::string silentURL = server.URL("/silent");
    ASSERT_TRUE(http.CreateGet(silent.For(silentURL)));
    ASSERT_TRUE(Pump([&] { return server.RequestCount() == 1; }));
    frames(20);
    // 19.5 s is still inside the limit; the further 1.0 s below makes 20.5 s and crosses it.
    clock.Advance(19.5);
    frames(5);
    EXPECT_TRUE(silent.calls.empty());
    clock.Advance(1.0);
    frames(2);
    // Two frames, two calls: first the empty reply marked finished, then the failure.
    ASSERT_EQ(silent.calls.size(), 2u);
    EXPECT_TRUE(silent.calls[0].finished);
    EXPECT_EQ(silent.calls[0].size, 0);
    EXPECT_EQ(silent.calls[1].size, -2);
    EXPECT_EQ(log.Count(silentURL + " timeout"), 1);
    ASSERT_TRUE(PumpUntilIdle());

    // Unknown length on an open connection: 1 s after the last byte.
    LoopbackHttpServer::Reply open;
    open.bytes = "HTTP/1.0 200 OK\r\n\r\nxyz";
    open.keepOpen = true;
    server.AddReply(open);
    HTTPRecorder streaming;
    streaming.answers = {3};
    ASSERT_TRUE(http.CreateGet(streaming.For(server.URL("/open"))));
    ASSERT_TRUE(Pump([&] { return streaming.calls.size() == 1; }));
    // 0.8 s since "xyz" is below the limit of 1 s, and the 0.3 s added below make 1.1 s. The
    // time-out counts as the regular end here, so the last call is finished and is no failure.
    clock.Advance(0.8);
    frames(5);
    EXPECT_EQ(streaming.calls.size(), 1u);
    clock.Advance(0.3);
    frames(2);
    ASSERT_EQ(streaming.calls.size(), 2u);
    EXPECT_TRUE(streaming.calls[1].finished);
    ASSERT_TRUE(PumpUntilIdle());

    // ... and at once when the server closes (the clock stands still: only
    // the close can end it). The bytes may be offered before the close is
    // seen: they are taken until the reply is complete.
    server.AddReply("HTTP/1.0 200 OK\r\n\r\nclosed");
    HTTPRecorder closing;
    closing.untilComplete = true;
    ASSERT_TRUE(http.CreateGet(closing.For(server.URL("/close"))));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(closing.Body(), "closed");
    EXPECT_TRUE(closing.calls.back().finished);

    // Complete, but the callback keeps answering "not yet": 2 s.
    server.AddReply(LoopbackHttpServer::Ok("abc"));
    HTTPRecorder lazy;
    // The answer given whenever the list of scripted answers is used up, here from the first call
    // on.
    lazy.otherwise = -16;
    const std::string lazyURL = server.URL("/lazy");
    ASSERT_TRUE(http.CreateGet(lazy.For(lazyURL)));
    ASSERT_TRUE(Pump([&] { return !lazy.calls.empty(); }));
    clock.Advance(1.5);
    frames(3);
    // At 1.5 s the reply is still being offered; at 1.5 + 0.6 = 2.1 s the final call has size -2.
    EXPECT_NE(lazy.calls.back().size, -2);
    clock.Advance(0.6);
    frames(2);
    EXPECT_EQ(lazy.calls.back().size, -2);
    EXPECT_EQ(log.Count(lazyURL + " timeout"), 1);
    ASSERT_TRUE(PumpUntilIdle());
}

TEST_F(HTTPLoopback, RefusedConnectionFailsOnTheNextUpdate) {
    const loopback::RefusingPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/x";
    // Set to a non-zero value beforehand, so that the 0 expected at the end can come from the
    // failure alone.
    network.GetHostTable()->requestState = 1;
    HTTPRecorder recorder;
    ASSERT_TRUE(http.CreateGet(recorder.For(url)));
    ASSERT_TRUE(PumpUntilIdle());
    // A refused connection makes a single call with size -2. There is no empty finished offer
    // before it, unlike the header time-out.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].size, -2);
    EXPECT_EQ(network.GetHostTable()->requestState, 0);
}

TEST_F(HTTPLoopback, HostileAndUnusualReplies) {
    LogRecorder log;
    std::string huge = "HTTP/1.0 200 OK\r\n";
    // Whole lines are added until 17 * 1024 = 17408 bytes are reached, above the limit of 16 *
    // 1024 = 16384. The lines are well formed, so the size is the reason for the failure.
    while (huge.size() < 17 * 1024) {
        huge += "X-Filler: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
    }
    struct Case {
        const char* what;
        std::string reply;
        // Sends the reply in single bytes, so that the end of the header is split over many reads.
        bool oneByte;
        bool fails;
        std::string body;
    };
    const Case cases[] = {
        {"header over 16 KiB", huge + "\r\n", false, true, ""},
        {"negative length", "HTTP/1.0 200 OK\r\nContent-Length: -1\r\n\r\nx", false, true, ""},
        {"length above 2^31-1", "HTTP/1.0 200 OK\r\nContent-Length: 2147483648\r\n\r\nx", false, true, ""},
        {"length with letters", "HTTP/1.0 200 OK\r\nContent-Length: 12abc\r\n\r\nx", false, true, ""},
        {"two lengths", "HTTP/1.0 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nxy", false, true, ""},
        {"404", "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n", false, true, ""},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, true, ""},
        {"header one byte at a time", LoopbackHttpServer::Ok("slow"), true, false, "slow"},
        {"chunked body is decoded",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5;x=1\r\npedia\r\n0\r\nT: 1\r\n\r\n", false,
         false, "Wikipedia"},
        {"body beyond the length is dropped", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nabcdef", false, false, "ab"},
        // The close ends a reply of unknown length only: a declared length
        // or a chunked body it cuts short fails.
        {"unknown length ends at the close", "HTTP/1.0 200 OK\r\n\r\nuntil close", false, false, "until close"},
        {"length not reached", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc", false, true, ""},
        {"chunked body cut", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWi", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer one;
        ASSERT_TRUE(one.Start());
        LoopbackHttpServer::Reply reply;
        reply.bytes = c.reply;
        reply.oneByteAtATime = c.oneByte;
        one.AddReply(reply);
        HTTPRecorder recorder;
        // Takes the bytes as they come until the reply is complete, as one reply may be offered in
        // several pieces.
        recorder.untilComplete = true;
        ASSERT_TRUE(http.CreateGet(recorder.For(one.URL("/h"))));
        ASSERT_TRUE(PumpUntilIdle());
        ASSERT_FALSE(recorder.calls.empty());
        EXPECT_EQ(recorder.Failed(), c.fails);
        // Not compared for a failing reply: bytes that arrived before the fault, such as "abc" of
        // ten declared bytes, may have been offered already.
        if (!c.fails) {
            EXPECT_EQ(recorder.Body(), c.body);
        }
    }
}

// Shutting down must not call back: owners may be gone by then. It must not wait for the server
// either, which keeps stalling throughout the test.
TEST_F(HTTPLoopback, StopIsSilentAndDestructionJoinsAStalledWorker) {
    LoopbackHttpServer::Reply stall;
    stall.stall = true;
    server.AddReply(stall);
    HTTPRecorder recorder;
    ASSERT_TRUE(http.CreateGet(recorder.For(server.URL("/a"))));
    ASSERT_TRUE(http.CreateGet(recorder.For(server.URL("/b"))));
    ASSERT_TRUE(Pump([&] { return server.RequestCount() == 1; }));
    http.Stop();
    // Stop empties the slot and the queue by itself, without the extra frame that a cancelled
    // request needs.
    EXPECT_EQ(http.GetRunningCount(), 0u);
    EXPECT_EQ(http.GetQueuedCount(), 0u);
    for (int i = 0; i < 5; ++i) {
        http.Update();
    }
    EXPECT_TRUE(recorder.calls.empty());

    {
        HTTPConnectionManager local;
        local.SetNetworkManager(&network);
        ASSERT_TRUE(local.CreateGet(recorder.For(server.URL("/c"))));
        // One frame is enough to start the request, as the new manager has a free slot.
        local.Update();
        // The two requests are /a and /c, since /b was dropped from the queue. Waiting here makes
        // sure that the worker is inside the exchange when the manager is destroyed.
        ASSERT_TRUE(server.WaitForRequests(2));
    }  // joins its worker while the server still stalls
    EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace
