// Classes: fields, methods, virtual and not, constructors and use.

class monster : entity
{
	float attack_finished;
	float damage = 10;

	virtual void() think =
	{
		nextthink = time + 0.1;
	};

	nonvirtual void(entity enemy) hunt =
	{
		this.enemy = enemy;
		think();
	};

	virtual float(float amount) absorb;
	static float count;
};

class ogre : monster
{
	float chainsaw_speed;

	virtual void() think =
	{
		super::think();
		chainsaw_speed = chainsaw_speed * 0.9;
	};

	void pain(entity attacker, float dmg)
	{
		if (dmg > damage)
			hunt(attacker);
	}
};

class ghost;

float(float amount) monster::absorb =
{
	return amount * 0.5;
};

void ogre::greet(string who)
{
	dprint("the ogre greets ", who, "\n");
}

void() spawn_ogre =
{
	ogre o = spawn(ogre);
	o.chainsaw_speed = 300;
	o.think();
	monster m = (monster)o;
	m.hunt(world);
};
