// Shared declarations.
entity self;
.float health;
.vector origin;
vector v_forward;

enum { STATE_IDLE, STATE_RUN = 4 };
enumflags { FL_ONE, FL_TWO };
enum class Weapon : int { Axe, Shotgun };

typedef struct
{
    string mdl;
    float frame;
} pose_t;

struct anim_s { float first; float last; };
typedef struct anim_s anim_t;

#define SQUARE(x) ((x) * (x))
#define SKIP_IN_COOP if (coop) { remove(self); return; }

float coop;
void(entity e) remove = #15;
float(float n) rint = #0:rint;

float(float a) twice;
