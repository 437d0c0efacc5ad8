#pragma once

class Object {};
