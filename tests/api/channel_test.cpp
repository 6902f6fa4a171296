/*
 * Checks the channel's ordering and both ways it closes: the receiver drains the queue and then
 * gets an empty optional once no sender is left, and a send fails once the receiver is gone. An
 * end is closed by moving it into a block that ends at once.
 */
#include "api/channel.hpp"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(Channel, DeliversInOrderThenReportsClosedOnceEverySenderIsGone) {
    auto [sender, receiver] = api::make_channel<int>();
    std::optional<api::Sender<int>> copy(sender);
    EXPECT_TRUE(sender.send(1));
    EXPECT_TRUE(copy->send(2));
    { auto gone = std::move(sender); }
    EXPECT_TRUE(copy->send(3));
    // The last sender goes while three values are still queued, and they must come out before the
    // close is reported.
    copy.reset();
    EXPECT_EQ(receiver.receive(), 1);
    EXPECT_EQ(receiver.receive(), 2);
    EXPECT_EQ(receiver.receive(), 3);
    EXPECT_EQ(receiver.receive(), std::nullopt);
    EXPECT_EQ(receiver.try_receive(), std::nullopt);
}

TEST(Channel, SendersSeeItClosedOnceTheReceiverIsGone) {
    auto [sender, receiver] = api::make_channel<std::string>();
    EXPECT_TRUE(sender.send("kept"));
    { auto gone = std::move(receiver); }
    EXPECT_FALSE(sender.send("dropped"));
}

TEST(Channel, ManyProducersOnThreadsLoseNothingAndKeepEachOnesOrder) {
    constexpr int kProducers = 8;
    constexpr int kItems = 2000;
    auto [sender, receiver] = api::make_channel<std::pair<int, int>>();
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        // Each thread owns a copy of the sender, which goes away with the thread.
        producers.emplace_back([p, own = sender]() mutable {
            for (int i = 0; i < kItems; ++i) own.send({p, i});
        });
    }
    { auto gone = std::move(sender); }
    std::map<int, int> next;
    int received = 0;
    // Ends only when the last producer's sending end is gone: a lost close would hang here.
    while (auto item = receiver.receive()) {
        // A new producer's counter starts at 0, so its items must arrive as 0, 1, 2 and so on.
        EXPECT_EQ(item->second, next[item->first]++) << "producer " << item->first;
        ++received;
    }
    for (auto& producer : producers) producer.join();
    EXPECT_EQ(received, kProducers * kItems);
}

}  // namespace
