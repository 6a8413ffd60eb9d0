// Process-wide services: installed and looked up, absent when not installed, torn down in
// the reverse order of creation, and put back as they were after a test's scope.
#include "foundation/Service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

class Part {
public:
    explicit Part(std::string name) : m_name(std::move(name)) {}
    virtual ~Part() { g_log.push_back("~" + m_name + (Service<Part>::Get() == this ? " while installed" : "")); }
    std::string m_name;
};

class Other : public Part {
public:
    Other() : Part("other") {}
};

// An interface and its implementation, each its own service.
class Speaker {
public:
    virtual ~Speaker() = default;
    virtual std::string Say() = 0;
};

class Parrot : public Speaker {
public:
    std::string Say() override { return "hello"; }
};

TEST(Service, StackInstallsInOrderAndEndsInReverse)
{
    g_log.clear();
    {
        ServiceStack services;
        EXPECT_EQ(Service<Part>::Get(), nullptr);
        Part *first = services.Add<Part>(std::make_unique<Part>("first"));
        EXPECT_EQ(Service<Part>::Get(), first);
        Other *other = services.Add<Other>(std::make_unique<Other>());
        EXPECT_EQ(Service<Other>::Get(), other);
        Part *second = services.Add<Part>(std::make_unique<Part>("second"));
        EXPECT_EQ(Service<Part>::Get(), second) << "a later service of the same kind replaces the earlier";
        services.Clear();
        EXPECT_EQ(Service<Part>::Get(), nullptr);
        EXPECT_EQ(Service<Other>::Get(), nullptr);
        services.Clear(); // a second clear does nothing
    }
    // Each is removed from the lookup before it is destroyed, the last made first.
    EXPECT_EQ(g_log, (std::vector<std::string>{"~second", "~other", "~first"}));
}

TEST(Service, AFailedCreationLeavesTheServiceAbsent)
{
    ServiceStack services;
    EXPECT_EQ(services.Add<Part>(std::unique_ptr<Part>()), nullptr);
    EXPECT_EQ(Service<Part>::Get(), nullptr);
}

TEST(Service, AnImplementationServesUnderItsInterfaceAndItsOwnType)
{
    ServiceStack services;
    Parrot *parrot = services.Add<Parrot>(std::make_unique<Parrot>());
    services.AddUnowned<Speaker>(*parrot);
    ASSERT_NE(Service<Speaker>::Get(), nullptr);
    EXPECT_EQ(Service<Speaker>::Get()->Say(), "hello");
    services.Clear();
    EXPECT_EQ(Service<Speaker>::Get(), nullptr);
    EXPECT_EQ(Service<Parrot>::Get(), nullptr);
}

TEST(Service, ScopedServicePutsBackWhatWasThere)
{
    g_log.clear();
    ServiceStack services;
    Part *program = services.Add<Part>(std::make_unique<Part>("program"));
    {
        Part forTest("test");
        ScopedService<Part> installed(forTest);
        EXPECT_EQ(Service<Part>::Get(), &forTest);
    }
    EXPECT_EQ(Service<Part>::Get(), program);
    EXPECT_EQ(g_log, std::vector<std::string>{"~test"});
}

// A service that always exists after start-up is required: present, it is the instance;
// absent, the program stops saying which one is missing.
TEST(Service, RequireGivesTheInstanceOrStopsNamingTheMissingService)
{
    Parrot parrot;
    {
        ScopedService<Speaker> installed(parrot);
        EXPECT_EQ(&Service<Speaker>::Require(), &parrot);
        EXPECT_EQ(Service<Speaker>::Require().Say(), "hello");
    }
    ASSERT_EQ(Service<Speaker>::Get(), nullptr);
    EXPECT_EXIT(Service<Speaker>::Require(), testing::ExitedWithCode(255),
                "Service '\\(anonymous namespace\\)::Speaker' is missing");
}

} // namespace
