#pragma once
// Requests sent to the PostgreSQL server through the toolkit's driver, counted in this process: the
// driver sends every statement (a preparation, an execution, a transaction's begin and end) with
// one call of the client library that waits for the server's answer, so each is one round trip.
// The benchmark program stands between the driver and the client library for those two calls
// (pg_round_trips.cpp); the floors call the library's other entry points and are not counted.
namespace bench {

long long pg_round_trips();

}  // namespace bench
