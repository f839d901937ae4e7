#pragma once
// What every floor stands on.
